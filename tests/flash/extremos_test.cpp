// The verify reaches both ends of every area: a part that differs from
// the file in only the first, or only the last, cell of its program, ID,
// configuration or data EEPROM area fails there, with the address and
// both values. Baseline, 14-bit flash and 14-bit EPROM parts on the
// pin-level programmer.
#include <gtest/gtest.h>

#include <memory>

#include "banco_flash.h"
#include "engine/celdas_extremas.h"
#include "flash/pg_flash.h"
#include "pg_err.h"
#include "pg_pic.h"

namespace {

struct TParteExtremos {
  const char* Nombre;
  uint8_t Clase, Indice;
  // The flash list's selection while the part is chosen: an EPROM part is
  // picked from its own list, and the flash list keeps whatever was there.
  uint8_t IndiceFlash;
  uint16_t Config0, Config1;
  bool UltimaEsOscCal;  // the last program word holds the part's OSCCAL value
};
void PrintTo(const TParteExtremos& p, std::ostream* os) { *os << p.Nombre; }

const TParteExtremos Partes[] = {
    {"10F206", 0, 3, 3, 0x0FEB, 0, true},
    {"16F84A", 0, 30, 30, 0x3FFB, 0x3FFF, false},
    {"12F675", 0, 6, 6, 0x21C4, 0x3FFF, true},
    {"16F88", 0, 32, 32, 0x3F3B, 0x3FFC, false},
    {"16F877A", 0, 45, 45, 0x3F3A, 0x3FFF, false},
    // EPROM parts selected while the flash list still points at a part
    // with an OSCCAL word at 0x3FF and band-gap bits: neither is theirs.
    {"16C622A", 1, 13, 4, 0x3F71, 0, false},
    {"16C74B", 1, 23, 16, 0x3F71, 0, false},
};

std::unique_ptr<TPic1xSerieSim> Chip(const char* nombre) {
  if (auto d = Datos14(nombre)) return std::make_unique<TPic14Sim>(*d);
  if (auto d = Datos10F(nombre)) return std::make_unique<TPic10FSim>(*d);
  return std::make_unique<TPicCSim>(*DatosC(nombre));
}

class Extremos : public ::testing::TestWithParam<TParteExtremos> {};

TEST_P(Extremos, VerifyFailsAtTheFirstAndTheLastCellOfEveryArea) {
  const TParteExtremos& parte = GetParam();
  TVentanaFlash ventana;
  auto chip = Chip(parte.Nombre);
  SeleccionaPic(0, parte.IndiceFlash);
  SeleccionaPic(parte.Clase, parte.Indice);
  TBancoFlash banco(TEnlacePrueba::Lpt, chip.get());
  Act_Cal = false;
  ImagenPrueba(parte.Indice + 3, {parte.Config0, parte.Config1});
  // Both ends of every area hold a value, so a read that stops short of
  // one shows as well.
  const TPic& p = PicActual;
  BufDispositivo.Prog[0] = static_cast<uint16_t>(0x0A55 & p.ProgMask);
  if (!parte.UltimaEsOscCal) BufDispositivo.Prog[p.ProgTam - 1] = static_cast<uint16_t>(0x05AA & p.ProgMask);
  if (p.ProgTam > 0x400 && !parte.UltimaEsOscCal) BufDispositivo.Prog[0x3FF] = 0x0123;
  if (p.EeTam) {
    BufDispositivo.Datos[0] = 0x5A;
    BufDispositivo.Datos[p.EeTam - 1] = 0xA5;
  }
  BufArchivo = BufDispositivo;
  const uint32_t programa = banco.Ejecuta(0, parte.Clase == 1 ? ProgramaPicC : ProgramaPic);
  ASSERT_EQ(programa, 0u) << std::hex << ContextoError.Direccion;
  // What the part now holds is the file (the OSCCAL word is the part's own).
  ASSERT_EQ(banco.Ejecuta(1, LeerPic), 0u);
  BufArchivo = BufDispositivo;
  Act_Cal = true;  // the calibration words are compared too
  auto verifica = [&] { return banco.Ejecuta(2, VerificaPic); };
  ASSERT_EQ(verifica(), 0u);

  std::vector<TCeldaExtrema> celdas = CeldasExtremas();
  if (p.ProgTam > 0x400 && !parte.UltimaEsOscCal)
    celdas.push_back({"program 0x3FF", &BufArchivo.Prog[0x3FF], 0x3FF, p.ProgMask});
  for (const auto& c : celdas) {
    // The OSCCAL word is kept by design: a verify of its own takes the
    // part's value, whatever the file says.
    const bool pasa = parte.UltimaEsOscCal && c.Celda == &BufArchivo.Prog[p.ProgTam - 1];
    VerificaConCeldaCambiada(c, verifica, pasa);
  }
  // Bits 12-13 of the configuration word are calibration only on the
  // parts that have band-gap bits: on the others they are compared.
  if (p.Familia == 16 && (p.CfgMask & 0x1000) && !(parte.Clase == 0 && p.CfgMask == 0x31FF))
    VerificaConCeldaCambiada(
        {"configuration bits 12-13", &BufArchivo.Config[0], static_cast<uint32_t>(p.CfgIni), p.CfgMask}, verifica,
        false, 0x1000);
  for (const auto& v : chip->Violaciones) ADD_FAILURE() << v;
  ClaseDispositivo = 0;
  Act_Cal = false;
}

INSTANTIATE_TEST_SUITE_P(Partes, Extremos, ::testing::ValuesIn(Partes),
                         [](const auto& i) { return std::string(i.param.Nombre); });

}  // namespace
