// Injected board faults give their numbered errors; the link then closes
// cleanly and the next operation works. Cancel in mid-transfer. The reply
// watcher's hand-over and its level-triggered re-arming.
#include "fw_banco.h"

#include <unistd.h>

#include <cstdio>

#include "fw/pg_cola_principal.h"
#include "fw/pg_hilo_com.h"

namespace {

class Fallos : public BancoFw {
protected:
  // A 14-bit program block of 40 words, every group non-blank.
  bool Escribe40() {
    Orden({'>', '6', 39, 0, 0, 0, 4, 0});
    if (!EnviaPaquete(8) || !EnviaPaquete(8)) return true;
    std::vector<uint16_t> celdas(40);
    for (std::size_t i = 0; i < celdas.size(); ++i) celdas[i] = static_cast<uint16_t>(0x100 + i);
    return ProgramaBloque(celdas.data(), 0, 39, 0x3FFF, true);
  }
  bool Lee40() {
    Orden({'>', '1', 39, 0, 0, 0, 4, 0});
    std::vector<uint16_t> buf(40);
    return LeeBloque(buf.data(), 0, 39);
  }
};

struct TCasoFallo {
  const char* Nombre;
  TInyeccionFw Fallo;
  bool Lectura;
  uint32_t Codigo;
};

TEST_F(Fallos, EachFaultGivesItsErrorAndTheLinkRecovers) {
  const TCasoFallo casos[] = {
      {"silent board, write", {TFalloPlacaFw::Silencio, 0, 0, 0, 0}, false, ErrSinRespuesta},
      {"silent board, read", {TFalloPlacaFw::Silencio, 0, 0, 0, 0}, true, ErrSinRespuesta},
      {"bad read checksum", {TFalloPlacaFw::ChecksumLectura, 0, 0, 0, 0}, true, ErrChecksumEnlace},
      {"verify error", {TFalloPlacaFw::Codigo, 1, 3, 0, 0}, false, ErrEscritura},
      {"programmer error", {TFalloPlacaFw::Codigo, 200, 3, 0, 0}, false, ErrProgramador},
      {"checksum error reply", {TFalloPlacaFw::Codigo, 255, 3, 0, 0}, false, ErrChecksumEnlace},
      {"reply far too late", {TFalloPlacaFw::Tarde, 0, 0, 60000, 0}, false, ErrSinRespuesta},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nombre);
    placa->Con([&] { chip.Programa.Borra(); });
    placa->Inyecta(c.Fallo);
    ContextoError = {};
    EXPECT_TRUE(c.Lectura ? Lee40() : Escribe40());
    EXPECT_EQ(ContextoError.Codigo, c.Codigo);
    EXPECT_EQ(ThreadCOM, nullptr);  // no watcher outlives its transfer
    SiguienteFunciona();
  }
}

TEST_F(Fallos, VerifyErrorAddressIsGroupTimesFourPlusFirstPlusWord) {
  TInyeccionFw f;
  f.Tipo = TFalloPlacaFw::Codigo;
  f.Codigo = 1;
  f.EnGrupo = 3;  // the board answers on the fourth group it takes
  placa->Inyecta(f);
  Orden({'>', '6', 39, 0, 0, 0, 4, 0});
  ASSERT_TRUE(EnviaPaquete(8) && EnviaPaquete(8));
  std::vector<uint16_t> celdas(40);
  for (std::size_t i = 0; i < celdas.size(); ++i) celdas[i] = static_cast<uint16_t>(0x100 + i);
  ASSERT_TRUE(ProgramaBloque(celdas.data(), 0x10, 0x10 + 39, 0x3FFF, true));
  EXPECT_EQ(ContextoError.Codigo, ErrEscritura);
  EXPECT_EQ(ContextoError.Direccion, 3u * 4 + 0x10 + 0);
  EXPECT_EQ(ContextoError.Esperado, 0x10C);
  EXPECT_EQ(ContextoError.Leido, static_cast<uint16_t>(~0x10C & 0xFFFF));
}

TEST_F(Fallos, AWordThatDoesNotTakeIsReportedWhereItIs) {
  placa->Con([&] { chip.Programa.Celdas[6] = 0x0000; });  // programmed before, no erase
  EXPECT_TRUE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, ErrEscritura);
  EXPECT_EQ(ContextoError.Direccion, 6u);
  EXPECT_EQ(ContextoError.Esperado, 0x106);
  EXPECT_EQ(ContextoError.Leido, 0x0000);
}

TEST_F(Fallos, I2cVerifyErrorAddressIsAbsolute) {
  ClaseDispositivo = 2;
  placa->Con([&] { chip.Programa.Celdas[0x123] = 0x0000; });
  std::vector<uint16_t> celdas(0x200, 0x00AA);
  Orden({'>', 'B', 0xFF, 0x01, 16, 10, 0, 0});
  ASSERT_TRUE(EnviaPaquete(8));
  EXPECT_TRUE(ProgramaBloque(celdas.data(), 0, 0x1FF, 0x00FF, false));
  EXPECT_EQ(ContextoError.Codigo, ErrEscritura);
  EXPECT_EQ(ContextoError.Direccion, 0x123u);
}

// A dsPIC instruction that does not take, at any place of its row: the
// user is shown its own address, the row's plus two for each instruction
// before it (an instruction spans two addresses).
TEST_F(Fallos, ADsPicInstructionThatDoesNotTakeIsShownAtItsAddress) {
  const struct {
    uint8_t Area;
    char Letra;
    uint32_t Fila;         // the row's address
    uint32_t Instruccion;  // the one that does not take
  } casos[] = {
      {Area24Programa, 'I', 0x000100, 0},
      {Area24Programa, 'I', 0x000100, 5},
      {Area24Programa, 'I', 0x001F80, 31},
      {Area24Datos, 'J', 0x7FFC00, 9},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.Area) + " " + std::to_string(c.Instruccion));
    const bool programa = c.Area == Area24Programa;
    TMemoriaPlanaFw memoria(0x4000, 0xFFFF);
    const uint32_t celda = (programa ? c.Fila : c.Fila & 0xFFF) + 2 * c.Instruccion;
    memoria.Celdas[celda] = 0x0000;  // programmed before, not erased
    placa->Con([&] { chip.Area(programa ? TAreaFw::Programa : TAreaFw::Datos) = &memoria; });
    std::vector<uint16_t> celdas(64);
    for (std::size_t i = 0; i < celdas.size(); ++i) celdas[i] = i % 2 ? 0x0012 : static_cast<uint16_t>(0x4000 + i);
    ventana.Mensajes.clear();
    Orden({'>', static_cast<uint8_t>(c.Letra), 0, 0, 0, 0, c.Area, 0});
    EXPECT_TRUE(ProgramaBloque24(celdas.data(), c.Fila, 0, c.Area));
    ASSERT_EQ(ventana.Mensajes.size(), 1u);
    char direccion[16];
    std::snprintf(direccion, sizeof direccion, "%08X", c.Fila + 2 * c.Instruccion);
    EXPECT_NE(ventana.Mensajes[0].find(direccion), std::string::npos) << ventana.Mensajes[0];
    placa->Con([&] {
      chip.Area(TAreaFw::Programa) = &chip.Programa;
      chip.Area(TAreaFw::Datos) = &chip.Datos;
    });
    ResetProgramador();
  }
}

TEST_F(Fallos, ProgrammerErrorShowsTheGroupAddress) {
  TInyeccionFw f;
  f.Tipo = TFalloPlacaFw::Codigo;
  f.Codigo = 200;
  f.EnGrupo = 5;
  placa->Inyecta(f);
  EXPECT_TRUE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, ErrProgramador);
  EXPECT_EQ(ContextoError.Direccion, 5u);
}

TEST_F(Fallos, NoReplyAfterTheClosingPacketWaits255Times50Ms) {
  TInyeccionFw f;
  f.Tipo = TFalloPlacaFw::Silencio;
  placa->Inyecta(f);
  reloj.Esperas.clear();
  const uint32_t bombeos = ventana.Bombeos;
  EXPECT_TRUE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, ErrSinRespuesta);
  EXPECT_EQ(std::count(reloj.Esperas.begin(), reloj.Esperas.end(), 50000000u), 255);
  // Messages are pumped after every group and every wait.
  EXPECT_GE(ventana.Bombeos - bombeos, 10u + 255u);
}

TEST_F(Fallos, ALateReplyWithinTheWaitIsSuccess) {
  TInyeccionFw f;
  f.Tipo = TFalloPlacaFw::Tarde;
  f.RetrasoMs = 200;  // well inside 255 x 50 ms
  placa->Inyecta(f);
  EXPECT_FALSE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, 0u);
}

TEST_F(Fallos, AnyOtherClosingReplyIsSuccess) {
  placa->Con([&] { placa->CodigoFinal = 0x77; });
  EXPECT_FALSE(Escribe40());
}

TEST_F(Fallos, DisconnectInMidBlockFailsAtOnceWithError28) {
  TInyeccionFw f;
  f.Tipo = TFalloPlacaFw::Desconecta;
  f.TrasBytes = 100;
  placa->Inyecta(f);
  reloj.Esperas.clear();
  EXPECT_TRUE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, ErrSinRespuesta);
  // The send fails as the line goes: no 255 x 50 ms wait for a reply that
  // cannot come.
  EXPECT_LT(std::count(reloj.Esperas.begin(), reloj.Esperas.end(), 50000000u), 255);
  NuevaPlaca();
  SiguienteFunciona();
}

TEST_F(Fallos, DisconnectInMidReadFailsWithError28) {
  placa->Desconecta();
  EXPECT_TRUE(Lee40());
  EXPECT_EQ(ContextoError.Codigo, ErrSinRespuesta);
  NuevaPlaca();
  SiguienteFunciona();
}

TEST_F(Fallos, CancelInMidWriteReopensResetsAndReports22) {
  uint32_t reinicios = 0;
  ventana.AlBombear = [&](uint32_t n) {
    if (n != 4) return;
    EsperaRecibidos(16);  // the command's two packets, behind the open's purge
    reinicios = placa->Reinicios();
    Cancelado = true;
  };
  EXPECT_TRUE(Escribe40());
  EXPECT_EQ(ContextoError.Codigo, ErrCancelado);
  EXPECT_TRUE(PuertoFw().Abierto());
  EXPECT_EQ(PuertoFw().Dispositivo(), placa->Dispositivo());
  EXPECT_EQ(ThreadCOM, nullptr);
  // Error 22 adds no log line.
  EXPECT_TRUE(ventana.Lineas.empty());
  // The board saw the reset (the reopen's purge and the reset's purge may
  // reach it as one flush).
  placa->EsperaReinicios(reinicios + 1);
  EXPECT_LT(placa->GruposRecibidos(), 10u);
  ventana.AlBombear = nullptr;
  Cancelado = false;
  placa->Con([&] { chip.Programa.Borra(); });
  EXPECT_FALSE(Escribe40());  // the link works on without the user reopening it
}

TEST_F(Fallos, CancelInMidReadReports22) {
  ventana.AlBombear = [](uint32_t n) {
    if (n == 10) Cancelado = true;
  };
  EXPECT_TRUE(Lee40());
  EXPECT_EQ(ContextoError.Codigo, ErrCancelado);
  EXPECT_TRUE(PuertoFw().Abierto());
  ventana.AlBombear = nullptr;
  Cancelado = false;
  EXPECT_FALSE(Lee40());
}

// The watcher hands over on the main thread, and after each progress byte
// it is re-armed: later groups do not wait for a byte that is not coming.
// (A pty has no line to pace the host, so the board may lag behind it; a
// progress byte that arrives after the closing packet is, by the protocol,
// the closing reply. So only what the host saw is checked here.)
TEST_F(Fallos, ProgressBytesDoNotStallLaterGroups) {
  placa->ProgresoCada(3);
  std::vector<uint16_t> celdas(400);
  for (std::size_t i = 0; i < celdas.size(); ++i) celdas[i] = static_cast<uint16_t>(i);
  Orden({'>', 'M', 0x8F, 0x01, 0, 0, 0, 0});
  ASSERT_TRUE(EnviaPaquete(8));
  // A read after every group would wait for a byte that is not coming and fail.
  ASSERT_FALSE(ProgramaBloque(celdas.data(), 0, 399, 0x0FFF, true)) << ContextoError.Codigo;
  EXPECT_EQ(ContextoError.Codigo, 0u);
  EXPECT_TRUE(placa->Errores().empty());
}

// Progress bytes still waiting after the closing packet are not its
// answer when more replies wait behind them: a word of the last group
// that does not take is reported, not purged by the final reset.
TEST_F(Fallos, AVerifyErrorBehindLateProgressBytesIsReported) {
  placa->ProgresoCada(1);
  for (int vez = 0; vez < 5; ++vez) {
    SCOPED_TRACE(vez);
    placa->Con([&] {
      chip.Programa.Borra();
      chip.Programa.Celdas[39] = 0x0000;  // the last group's last word will not take
    });
    ContextoError = {};
    EXPECT_TRUE(Escribe40());
    EXPECT_EQ(ContextoError.Codigo, ErrEscritura);
    EXPECT_EQ(ContextoError.Direccion, 39u);
  }
}

TEST(HiloCom, HandsOverOnTheMainThreadAndRearms) {
  int par[2];
  ASSERT_EQ(pipe(par), 0);
  {
    TCommThread hilo(par[0]);
    EXPECT_EQ(hilo.Respuesta(), 0);
    ASSERT_EQ(write(par[1], "x", 1), 1);
    while (!hilo.Respuesta()) {  // the hand-over comes from the watcher's thread
      std::this_thread::yield();
      AtiendeColaPrincipal();
    }
    ASSERT_EQ(hilo.Respuesta(), 1);
    EXPECT_TRUE(hilo.EntregaEnPrincipal());
    // Still waiting: re-arming reports again at once.
    hilo.Rearma();
    while (!hilo.Respuesta()) {  // the hand-over comes from the watcher's thread
      std::this_thread::yield();
      AtiendeColaPrincipal();
    }
    EXPECT_EQ(hilo.Respuesta(), 1);
    char c;
    ASSERT_EQ(read(par[0], &c, 1), 1);
    hilo.Rearma();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    AtiendeColaPrincipal();
    EXPECT_EQ(hilo.Respuesta(), 0);  // nothing waiting: no report
    // A hand-over still queued when the watcher ends does no harm.
    ASSERT_EQ(write(par[1], "y", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  AtiendeColaPrincipal();
  close(par[0]);
  close(par[1]);
}

}  // namespace
