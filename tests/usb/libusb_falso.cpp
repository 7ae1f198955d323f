/*
 * Implements the libusb calls the program makes, over the simulated devices listed in
 * LibusbFalso::Dispositivos. The expected order is init, device list, open, claim interface 0,
 * bulk transfers, release, close. Bulk OUT on endpoint 0x01 goes straight to the device's board
 * through Escribe. Bulk IN on 0x81 takes the board's reply from Lee, cuts it into 64-byte packets
 * in a per-device queue, and hands them out one transfer at a time. Misuse such as a transfer
 * without a claim or a close while claimed is recorded in Errores instead of aborting, and
 * Reinicia clears that state between tests.
 */
#include "usb/libusb_falso.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "usb/placa_usb_sim.h"

// The one session libusb_init hands out; libusb_get_device_list checks the caller's context
// against its address.
struct libusb_context {
  int Sesion = 0;
};
struct libusb_device {
  TDispositivoLibusb* D = nullptr;
};
// Reclamada records whether interface 0 is claimed. Bulk transfers refuse to run without it, and
// closing with it still set is reported.
struct libusb_device_handle {
  TDispositivoLibusb* D = nullptr;
  bool Reclamada = false;
};

namespace {

// Packet size of the bulk IN endpoint, also reported as bMaxPacketSize0 in the device descriptor.
constexpr std::size_t Paquete = 64;

struct TPaqueteIn {
  std::vector<uint8_t> Bytes;
  bool Ultimo = false;  // the last packet of its transfer
};

std::mutex mEstado;
std::mutex mEntrada;  // the IN queues; held while waiting for the board
// Packets of a reply not yet read, per device; a device's queue is created empty the first time it
// is looked up.
std::map<TDispositivoLibusb*, std::deque<TPaqueteIn>> entrada;
// Handles open and interfaces claimed, read by Abiertos and Reclamados to check that every open
// and claim was undone.
std::atomic<int> abiertos{0};
std::atomic<int> reclamados{0};
libusb_context contexto;

void Error(const std::string& e) {
  std::lock_guard<std::mutex> l(mEstado);
  LibusbFalso::Errores.push_back(e);
}

// Present only while the device is in Dispositivos and not marked Desconectado; open, claim and
// transfers fail with NO_DEVICE otherwise.
bool Presente(TDispositivoLibusb* d) {
  return std::find(LibusbFalso::Dispositivos.begin(), LibusbFalso::Dispositivos.end(), d) !=
             LibusbFalso::Dispositivos.end() &&
         !d->Desconectado;
}

// The board's next reply as packets on the wire.
void EnPaquetes(std::deque<TPaqueteIn>& cola, std::vector<uint8_t> t, bool llenos) {
  // With llenos the reply is zero-padded to whole packets, so 70 bytes go out as two full 64-byte
  // packets. Without it they go as 64 and then 6.
  if (llenos) t.resize((t.size() + Paquete - 1) / Paquete * Paquete, 0);
  for (std::size_t i = 0; i < t.size(); i += Paquete) {
    const std::size_t k = std::min(Paquete, t.size() - i);
    cola.push_back({std::vector<uint8_t>(t.begin() + static_cast<std::ptrdiff_t>(i),
                                         t.begin() + static_cast<std::ptrdiff_t>(i + k)),
                    i + k == t.size()});
  }
}

int LeeEntrada(TDispositivoLibusb* d, unsigned char* datos, int largo, int* hecho, unsigned int esperaMs) {
  std::lock_guard<std::mutex> l(mEntrada);
  auto& cola = entrada[d];
  // The board is asked for up to 4096 bytes within esperaMs only when no packets remain from an
  // earlier reply. A negative count means the board is gone, zero means it timed out.
  if (cola.empty()) {
    std::vector<uint8_t> t(4096);
    const int n = d->Placa ? d->Placa->Lee(t.data(), t.size(), esperaMs) : 0;
    if (n < 0) return LIBUSB_ERROR_NO_DEVICE;
    if (n == 0) return LIBUSB_ERROR_TIMEOUT;
    t.resize(static_cast<std::size_t>(n));
    EnPaquetes(cola, std::move(t), d->PaquetesLlenos);
  }
  const std::size_t sitio = static_cast<std::size_t>(largo);
  std::size_t copiado = 0;
  while (!cola.empty()) {
    TPaqueteIn p = std::move(cola.front());
    cola.pop_front();
    if (p.Bytes.size() > sitio - copiado) {
      // The packet does not fit in what is left of the buffer: the host
      // controller stops the transfer there.
      *hecho = static_cast<int>(copiado);
      // The packet that did not fit is already off the queue and is not put back; Desbordes counts
      // these.
      ++LibusbFalso::Desbordes;
      return LIBUSB_ERROR_OVERFLOW;
    }
    std::memcpy(datos + copiado, p.Bytes.data(), p.Bytes.size());
    copiado += p.Bytes.size();
    // A transfer ends at the reply's last packet, at a short packet, or when the buffer is full,
    // and later packets stay queued. With largo 64 and a padded 128-byte reply, the first read
    // gets 64 bytes and the next read gets the other 64.
    if (p.Ultimo || p.Bytes.size() < Paquete || copiado == sitio) break;
  }
  *hecho = static_cast<int>(copiado);
  return 0;
}

}  // namespace

namespace LibusbFalso {
std::vector<TDispositivoLibusb*> Dispositivos;
std::vector<std::string> Errores;
int Desbordes = 0;
int Abiertos() { return abiertos; }
int Reclamados() { return reclamados; }
// Clears the queues, the errors and Desbordes, taking the two locks one after the other.
// Dispositivos and the open and claim counters are left as they are.
void Reinicia() {
  {
    std::lock_guard<std::mutex> l(mEntrada);
    entrada.clear();
  }
  std::lock_guard<std::mutex> l(mEstado);
  Errores.clear();
  Desbordes = 0;
}
}  // namespace LibusbFalso

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context** ctx) {
  if (ctx) *ctx = &contexto;
  return 0;
}

const char* LIBUSB_CALL libusb_strerror(int e) {
  switch (e) {
    case LIBUSB_ERROR_ACCESS: return "fake: access denied";
    case LIBUSB_ERROR_BUSY: return "fake: resource busy";
    case LIBUSB_ERROR_NO_DEVICE: return "fake: no such device";
    case LIBUSB_ERROR_NOT_FOUND: return "fake: entity not found";
    default: return "fake: other error";
  }
}

// Each entry wraps a device in a new libusb_device, and the array ends with a null;
// libusb_free_device_list deletes both.
ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* ctx, libusb_device*** lista) {
  if (ctx != &contexto) Error("device list without the session");
  const auto& ds = LibusbFalso::Dispositivos;
  auto* l = new libusb_device*[ds.size() + 1];
  for (std::size_t i = 0; i < ds.size(); ++i) l[i] = new libusb_device{ds[i]};
  l[ds.size()] = nullptr;
  *lista = l;
  return static_cast<ssize_t>(ds.size());
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** lista, int) {
  for (libusb_device** p = lista; p && *p; ++p) delete *p;
  delete[] lista;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, struct libusb_device_descriptor* desc) {
  std::memset(desc, 0, sizeof *desc);
  desc->bLength = LIBUSB_DT_DEVICE_SIZE;
  desc->bDescriptorType = LIBUSB_DT_DEVICE;
  desc->bMaxPacketSize0 = static_cast<uint8_t>(Paquete);
  desc->idVendor = dev->D->Vid;
  desc->idProduct = dev->D->Pid;
  return 0;
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev) { return dev->D->Bus; }

// When the port path is longer than largo, nothing is copied and OVERFLOW is returned.
int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* puertos, int largo) {
  const auto& p = dev->D->Puertos;
  if (static_cast<int>(p.size()) > largo) return LIBUSB_ERROR_OVERFLOW;
  std::copy(p.begin(), p.end(), puertos);
  return static_cast<int>(p.size());
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** h) {
  if (!Presente(dev->D)) return LIBUSB_ERROR_NO_DEVICE;
  // ErrorApertura is the device's configured failure for open, checked only once the device is
  // present.
  if (dev->D->ErrorApertura) return dev->D->ErrorApertura;
  *h = new libusb_device_handle{dev->D, false};
  ++abiertos;
  return 0;
}

// A close while claimed is recorded, but the handle is still freed and the open count still drops.
void LIBUSB_CALL libusb_close(libusb_device_handle* h) {
  if (h->Reclamada) Error("closed with interface 0 still claimed");
  delete h;
  --abiertos;
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int) { return 0; }

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* h, int interfaz) {
  // Only interface 0 exists; any other index gets NOT_FOUND before the device is checked.
  if (interfaz != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (!Presente(h->D)) return LIBUSB_ERROR_NO_DEVICE;
  if (h->D->ErrorReclamo) return h->D->ErrorReclamo;
  h->Reclamada = true;
  ++reclamados;
  return 0;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* h, int interfaz) {
  if (interfaz != 0 || !h->Reclamada) return LIBUSB_ERROR_NOT_FOUND;
  h->Reclamada = false;
  --reclamados;
  return 0;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* h, unsigned char endpoint, unsigned char* datos,
                                     int largo, int* hecho, unsigned int esperaMs) {
  *hecho = 0;
  if (!h->Reclamada) {
    Error("bulk transfer without claiming interface 0");
    return LIBUSB_ERROR_IO;
  }
  if (!Presente(h->D)) return LIBUSB_ERROR_NO_DEVICE;
  // The whole buffer goes to the board in one call and is reported as fully sent. Without a board
  // the write times out.
  if (endpoint == 0x01) {
    if (!h->D->Placa) return LIBUSB_ERROR_TIMEOUT;
    if (h->D->Placa->Escribe(datos, static_cast<std::size_t>(largo)) < 0) return LIBUSB_ERROR_NO_DEVICE;
    *hecho = largo;
    return 0;
  }
  if (endpoint == 0x81) return LeeEntrada(h->D, datos, largo, hecho, esperaMs);
  // Any endpoint other than 0x01 and 0x81 is recorded and fails with PIPE.
  Error("bulk transfer on endpoint " + std::to_string(endpoint));
  return LIBUSB_ERROR_PIPE;
}

}  // extern "C"
