// The first and the last cell of every area of the selected device, for
// the tests that show a compare reaches both ends of each area: a file
// that differs from the part in only that cell must fail the verify there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pg_catalogo.h"
#include "pg_err.h"
#include "pg_pic.h"

struct TCeldaExtrema {
  std::string Caso;    // "program last", ...
  uint16_t* Celda;     // the cell of BufArchivo
  uint32_t Direccion;  // the address the error names
  uint16_t Mascara;    // the area's mask
};

// Program, ID, configuration and data EEPROM of PicActual, each with
// its first and last cell, in BufArchivo; areas the part lacks are left out.
inline std::vector<TCeldaExtrema> CeldasExtremas() {
  const TPic& p = PicActual;
  std::vector<TCeldaExtrema> v;
  auto area = [&](const char* nombre, uint16_t* celdas, uint32_t inicio, uint32_t cuenta, uint16_t mascara) {
    if (cuenta == 0) return;
    v.push_back({std::string(nombre) + " first", celdas, inicio, mascara});
    v.push_back({std::string(nombre) + " last", celdas + cuenta - 1, inicio + cuenta - 1, mascara});
  };
  area("program", BufArchivo.Prog.data(), p.ProgIni, p.ProgTam, p.ProgMask);
  area("ID", BufArchivo.Id.data(), p.IdIni, p.IdNum, p.IdMask);
  area("configuration", BufArchivo.Config.data(), p.CfgIni, p.CfgNum, p.CfgMask);
  area("data EEPROM", BufArchivo.Datos.data(), p.EeIni, p.EeTam, p.EeMask);
  return v;
}

// Changes `bit` of one file cell (0: the lowest bit of the area's mask), runs the verify (which returns the error
// code, 0 when it passed) and puts the cell back. The part holds the file
// as it was: the verify must fail at that cell with both values, unless
// `pasa` (a cell the verify leaves out by design). A cell that is not
// blank in the part also shows a read that stops short of it.
inline void VerificaConCeldaCambiada(const TCeldaExtrema& c, const std::function<uint32_t()>& verifica,
                                     bool pasa = false, uint16_t bit = 0) {
  SCOPED_TRACE(c.Caso);
  if (bit == 0) bit = static_cast<uint16_t>(c.Mascara & (~c.Mascara + 1u));
  const uint16_t original = *c.Celda;
  *c.Celda = static_cast<uint16_t>(original ^ bit);
  ContextoError = {};
  const uint32_t r = verifica();
  *c.Celda = original;
  if (pasa) {
    EXPECT_EQ(r, 0u);
    return;
  }
  EXPECT_EQ(r, uint32_t{ErrVerificacion});
  EXPECT_EQ(ContextoError.Direccion, c.Direccion);
  EXPECT_EQ(ContextoError.Esperado, (original ^ bit) & c.Mascara);
  EXPECT_EQ(ContextoError.Leido, original & c.Mascara);
}
