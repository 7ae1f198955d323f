// libusb-1.0 as the machine's USB adapter (TEnlaceLibusb, TBusLibusb) calls
// it, played by the test program itself: libusb_falso.cpp defines the
// library's functions, and the program's own definitions are the ones the
// adapter binds to, so the adapter runs unchanged against the buses below.
//
// What it models is the USB side of the adapter's calls, not the adapter:
//  - the device list, each device's descriptor (VID/PID), bus number and
//    port path; an open, a claim of interface 0 or a release that fails
//    with libusb's error code;
//  - full-speed bulk endpoints 0x01 (OUT) and 0x81 (IN) of 64-byte packets,
//    and nothing else: any other endpoint, or a transfer on a handle whose
//    interface 0 is not claimed, fails as libusb fails it;
//  - IN transfers made of packets: a transfer ends at its first short
//    packet or when the host's buffer is full, and a packet longer than the
//    room left in the buffer ends the read with LIBUSB_ERROR_OVERFLOW (its
//    bytes are lost), as the host controller reports a babbling device.
//    A board may answer in full packets only (every reply padded with zeros
//    to a multiple of 64 bytes), which a read that asks for a length that
//    is not a whole number of packets cannot take;
//  - the board behind the endpoints is a TPlacaUsbSim: each OUT transfer is
//    one transfer to it, each of its replies one IN transfer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TPlacaUsbSim;

struct TDispositivoLibusb {
  uint16_t Vid = 0;
  uint16_t Pid = 0;
  uint8_t Bus = 1;
  std::vector<uint8_t> Puertos;
  TPlacaUsbSim* Placa = nullptr;  // null: a device that answers nothing
  int ErrorApertura = 0;          // libusb_open's result (0 = opens)
  int ErrorReclamo = 0;           // libusb_claim_interface's result
  bool PaquetesLlenos = false;    // every reply padded to whole 64-byte packets
  std::atomic<bool> Desconectado = false;      // pulled out: every call on it fails NO_DEVICE
};

namespace LibusbFalso {
// The bus as libusb lists it (the test owns the devices).
extern std::vector<TDispositivoLibusb*> Dispositivos;
// Handles open now and interfaces claimed now.
int Abiertos();
int Reclamados();
// Rules of the library the adapter broke (tests expect none).
extern std::vector<std::string> Errores;
// Bulk IN transfers that ended in an overflow.
extern int Desbordes;
// Forgets the packets still queued on every IN endpoint and the logs.
void Reinicia();
}  // namespace LibusbFalso
