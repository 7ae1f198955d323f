// The machine's USB backend (libusb-1.0) under the firmware link, against
// libusb played by the test program (libusb_falso.h): the boards are found
// by their port path, opened and closed as libusb wants, and blocks and
// reply records cross as bulk packets, also from a board that answers
// only in whole 64-byte packets.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <libusb.h>

#include "engine/grabador.h"
#include "fw/pg_fw.h"
#include "fw/pg_serie.h"
#include "hw/pg_perfil.h"
#include "hw/pg_puertos.h"
#include "hw/pg_time.h"
#include "pg_err.h"
#include "pg_pic.h"
#include "reloj_enlace.h"
#include "usb/libusb_falso.h"
#include "usb/pg_hilo_usb.h"
#include "usb/pg_usb_fw.h"
#include "usb/placa_usb_sim.h"

namespace {

class TVentanaUsb final : public TGrabador {
public:
  void ProcesaMensajes() override {
    TGrabador::ProcesaMensajes();
    if (AlBombear) AlBombear();
  }
  std::function<void()> AlBombear;
};

class Libusb : public ::testing::Test {
protected:
  void SetUp() override {
    anterior_ = PonReloj(&reloj);
    busAnterior_ = PonBusUsb(nullptr);  // the machine's bus: libusb
    LibusbFalso::Reinicia();
    LibusbFalso::Dispositivos = {&raton, &placa1, &placa2};
    PonPerfilUsbPrueba();
  }
  void TearDown() override {
    QuitaPerfilUsbPrueba();
    EXPECT_EQ(LibusbFalso::Abiertos(), 0) << "a handle left open";
    EXPECT_EQ(LibusbFalso::Reclamados(), 0);
    for (const auto& e : LibusbFalso::Errores) ADD_FAILURE() << e;
    for (const auto& e : placa.Errores) ADD_FAILURE() << e;
    LibusbFalso::Dispositivos.clear();
    PonBusUsb(busAnterior_);
    PonReloj(anterior_);
  }
  bool Abre() { return AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, true); }
  static void Orden(std::vector<uint8_t> b) {
    std::memset(TPaquete, 0, TamPaqueteFw);
    std::memcpy(TPaquete, b.data(), b.size());
  }

  TRelojEnlace reloj;
  TVentanaUsb ventana;
  TChipMemoriasFw chip;
  TPlacaUsbSim placa{chip};
  TChipMemoriasFw chip2;
  TPlacaUsbSim otra{chip2};
  TDispositivoLibusb raton{0x046D, 0xC52B, 1, {1}};
  TDispositivoLibusb placa1{VidMicrochip, 0x5201, 3, {1, 4}, &placa};
  TDispositivoLibusb placa2{VidMicrochip, 0x5201, 3, {2}, &otra};

private:
  TReloj* anterior_ = nullptr;
  TBusUsb* busAnterior_ = nullptr;
};

TEST_F(Libusb, BoardsAreFoundByVidPidAndOpenedByTheirPortPath) {
  std::string ruta;
  EXPECT_EQ(DaPathUSB(0, VidPid, ruta), 4);
  EXPECT_EQ(DaPathUSB(1, VidPid, ruta), 1);
  EXPECT_EQ(ruta, "USB\\VID_04D8&PID_5201\\3-1.4");
  EXPECT_EQ(DaPathUSB(2, VidPid, ruta), 1);
  EXPECT_EQ(ruta, "USB\\VID_04D8&PID_5201\\3-2");
  EXPECT_EQ(DaPathUSB(3, VidPid, ruta), 3);
  EXPECT_EQ(ListaUsb(), (std::vector<std::string>{"Ind.#0", "Ind.#1"}));

  // "Ind.#1" is the second board: the version query reaches it alone.
  ADDR_USB_ = "Ind.#1";
  ASSERT_TRUE(Abre());
  EXPECT_EQ(LibusbFalso::Abiertos(), 1);
  EXPECT_EQ(LibusbFalso::Reclamados(), 1);
  Orden({'>', '0'});
  ASSERT_TRUE(EnviaPaquete(8));
  ASSERT_TRUE(LeeRespuesta(6));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(BufferRx), 6), "Ok2.07");
  EXPECT_TRUE(placa.Recibido.empty());
  EXPECT_EQ(otra.Recibido.size(), 1u);
  CierraPuerto(true);
  EXPECT_EQ(LibusbFalso::Abiertos(), 0);
  EXPECT_EQ(LibusbFalso::Reclamados(), 0) << "interface 0 released before the close";
}

// A board that is there but may not be opened or claimed: the user is told
// why in libusb's words (the udev rule where access is denied), and no
// handle is left open.
TEST_F(Libusb, WhyTheBoardDidNotOpenComesFromLibusb) {
  const struct {
    int Apertura, Reclamo;
    std::string Esperado;
  } casos[] = {
      {LIBUSB_ERROR_ACCESS, 0, TextoEnlace(9) + " 60-korvane.rules"},
      {0, LIBUSB_ERROR_BUSY, TextoEnlace(10) + " (fake: resource busy)"},
      {LIBUSB_ERROR_NO_DEVICE, 0, TextoEnlace(11) + " (fake: no such device)"},
      {0, LIBUSB_ERROR_IO, TextoEnlace(12) + " (fake: other error)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Esperado);
    placa1.ErrorApertura = c.Apertura;
    placa1.ErrorReclamo = c.Reclamo;
    ventana.Mensajes.clear();
    EXPECT_FALSE(Abre());
    ASSERT_EQ(ventana.Mensajes.size(), 1u);
    const std::string& m = ventana.Mensajes[0];
    EXPECT_EQ(m.substr(m.size() - c.Esperado.size()), c.Esperado) << m;
    EXPECT_NE(m.find("Ind.#0"), std::string::npos) << m;
    EXPECT_EQ(LibusbFalso::Abiertos(), 0);
    EXPECT_FALSE(PuertoAbierto());
  }
}

// Block reads (255-byte packets) and a block write's reply records (16
// bytes) over bulk packets, from a board that ends its replies with a
// short packet and from one that pads them to whole packets: the words
// read are the chip's, and the verify error of the write names its cell.
TEST_F(Libusb, BlocksAndReplyRecordsCrossAsBulkPackets) {
  for (const bool llenos : {false, true}) {
    SCOPED_TRACE(llenos ? "whole packets" : "short last packet");
    placa1.PaquetesLlenos = llenos;
    LibusbFalso::Reinicia();
    ASSERT_TRUE(Abre());
    chip.Programa.Borra();
    for (uint32_t i = 0; i < 300; ++i) chip.Programa.Celdas[i] = static_cast<uint16_t>(0x0100 + i * 3);
    std::vector<uint16_t> buf(300, 0xAAAA);
    Orden({'>', 'L', 0x2B, 0x01, 0, 0, 0, 0});  // 300 words
    ASSERT_FALSE(LeeBloqueUSB(buf.data(), 0, 299)) << ContextoError.Codigo;
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(buf[i], chip.Programa.Celdas[i]) << i;

    // The word at cell 130 does not take (the cell holds 0).
    chip.Programa.Borra();
    chip.Programa.Celdas[130] = 0x0000;
    std::vector<uint16_t> imagen(200, 0x1234);
    Orden({'>', 'M', 199, 0, 0, 0, 0, 0});
    ASSERT_TRUE(EnviaPaquete(8));
    EXPECT_TRUE(ProgramaBloqueUSB(imagen.data(), 0x10, 0x10 + 199, 0x3FFF, false));
    EXPECT_EQ(ContextoError.Codigo, ErrEscritura);
    EXPECT_EQ(ContextoError.Direccion, 0x10u + 130);
    EXPECT_EQ(ContextoError.Leido, 0x0000);
    EXPECT_EQ(LibusbFalso::Desbordes, 0);
    EXPECT_EQ(chip.Programa.Celdas[129], 0x1234);

    // And a write that takes closes with the board's reply.
    chip.Programa.Borra();
    ContextoError = {};
    Orden({'>', 'M', 199, 0, 0, 0, 0, 0});
    ASSERT_TRUE(EnviaPaquete(8));
    EXPECT_FALSE(ProgramaBloqueUSB(imagen.data(), 0, 199, 0x3FFF, false)) << ContextoError.Codigo;
    EXPECT_EQ(chip.Programa.Celdas[199], 0x1234);
    CierraPuerto(true);
  }
}

// A board pulled out in the middle of a read, and a board that says
// nothing: error 28, and the handle is closed with the link.
TEST_F(Libusb, UnpluggedOrSilentBoardIsError28) {
  ASSERT_TRUE(Abre());
  placa.Fallo.Tipo = TFalloPlacaFw::Silencio;
  Orden({'>', '0'});
  ASSERT_TRUE(EnviaPaquete(8));
  EXPECT_FALSE(LeeRespuesta(6));
  EXPECT_EQ(ContextoError.Codigo, ErrSinRespuesta);
  placa.Fallo = {};

  ContextoError = {};
  std::vector<uint16_t> buf(400, 0);
  Orden({'>', 'L', 0x8F, 0x01, 0, 0, 0, 0});
  int bombeos = 0;
  ventana.AlBombear = [&] {
    if (++bombeos == 1) placa1.Desconectado = true;  // after the first packet
  };
  EXPECT_TRUE(LeeBloqueUSB(buf.data(), 0, 399));
  EXPECT_EQ(ContextoError.Codigo, ErrSinRespuesta);
  ventana.AlBombear = nullptr;
}

}  // namespace
