/*
 * Maps the seven legacy port addresses (COM1-COM4, LPT1-LPT3) to device nodes and backends, opens
 * and closes the programmer link, and routes every register read and write. A register address is
 * first resolved to its port by IndiceRegistroPuerto. The I/O then goes to puertoActual, which is
 * the machine's ports unless PonPuertoES has installed another backend. The machine's ports are
 * claimed on first access, or earlier by AbrePuerto and AseguraAccesoPuerto, and are kept until
 * LiberaPuertosES or CierraPuerto. A failed access leaves its reason in errorPuerto, which
 * UltimoErrorPuerto hands out once and clears.
 */
#include "pg_puertos.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>

#include "fw/pg_enlace_fw.h"
#include "pg_backends.h"
#include "pg_entorno.h"
#include "pg_idioma.h"
#include "pg_perfil.h"
#include "pg_sistema.h"

namespace {

// One table entry: the port's name and the address of its first register.
struct TPuertoTabla {
  const char* nombre;
  uint16_t base;
};
constexpr std::array<TPuertoTabla, NumPuertos> tabla = {{
    {"COM1", 0x3F8}, {"COM2", 0x2F8}, {"COM3", 0x3E8}, {"COM4", 0x2E8},
    {"LPT1", 0x378}, {"LPT2", 0x278}, {"LPT3", 0x3BC},
}};

// Registers spanned by a port: 8 for the serial ports (indices 0-3) and 3 for the parallel ones,
// so COM1 covers 0x3F8-0x3FF and LPT1 covers 0x378-0x37A.
uint16_t AnchoRegistros(int indice) { return indice < 4 ? 8 : 3; }

// The machine's ports, claimed on first use and kept until LiberaPuertosES.
class TPuertosMaquina final : public TPuertoES {
public:
  // Routes the read to the backend of the port that owns the register; false when the address is
  // no port's or the port can't be claimed.
  bool Lee(uint16_t direccion, uint8_t& valor) override {
    TPuertoES* p = Puerto(IndiceRegistroPuerto(direccion));
    return p && p->Lee(direccion, valor);
  }
  bool Escribe(uint16_t direccion, uint8_t valor) override {
    TPuertoES* p = Puerto(IndiceRegistroPuerto(direccion));
    return p && p->Escribe(direccion, valor);
  }
  // Claims the port at this table index once. KORVANE_PUERTO_DIRECTO=1 selects direct access over
  // the port's register span; otherwise a parallel port goes through ppdev and a serial port
  // through its tty's lines. A failed claim leaves the slot empty and is retried on the next call.
  // A negative index fails without touching error.
  bool Asegura(int indice, std::string& error) {
    if (indice < 0) return false;
    if (!abiertos_[indice]) {
      const uint16_t base = tabla[indice].base;
      const char* directo = std::getenv("KORVANE_PUERTO_DIRECTO");
      if (directo && *directo == '1')
        abiertos_[indice] = AbreDirecto(base, AnchoRegistros(indice), error);
      else if (indice >= 4)
        abiertos_[indice] = AbrePpdev(base, NodoDePuerto(indice), error);
      else
        abiertos_[indice] = AbreTtyLineas(base, NodoDePuerto(indice), error);
    }
    return abiertos_[indice] != nullptr;
  }
  void Libera() {
    for (auto& p : abiertos_) p.reset();
  }

private:
  // Comparing with ultimoError_ keeps a repeated identical failure from setting errorPuerto again,
  // so once UltimoErrorPuerto has taken it, the same reason is not reported anew until a claim
  // succeeds or a different reason appears.
  TPuertoES* Puerto(int indice) {
    if (indice < 0) return nullptr;
    std::string error;
    if (!Asegura(indice, error)) {
      // Reported once per failed claim; the writes that follow fail quietly.
      if (error != ultimoError_) AnotaError(error);
      ultimoError_ = error;
      return nullptr;
    }
    ultimoError_.clear();
    return abiertos_[indice].get();
  }
  static void AnotaError(const std::string& e);
  std::array<std::unique_ptr<TPuertoES>, NumPuertos> abiertos_;
  std::string ultimoError_;
};

TPuertosMaquina puertosMaquina;
// Backend of every register access; PonPuertoES replaces it, and nullptr there restores the
// machine's ports.
TPuertoES* puertoActual = &puertosMaquina;
// Reason of the last failed claim or access, kept until UltimoErrorPuerto takes it or
// LiberaPuertosES or AbrePuerto clears it.
std::string errorPuerto;

void TPuertosMaquina::AnotaError(const std::string& e) { errorPuerto = e; }

// Keeps the reason of a failed access for the hardware check; a backend
// that gives none (the simulated port) still leaves a failure behind.
void AnotaAcceso(uint16_t direccion) {
  std::string e = TomaErrorAcceso();
  // A backend's own reason replaces whatever is pending; the generic text is built only when
  // nothing is pending, so it never hides an earlier reason.
  if (!e.empty()) {
    errorPuerto = std::move(e);
  } else if (errorPuerto.empty()) {
    // Example: 0x3FE lies in COM1's span, so the message names COM1 and shows 0x3FE; the largest
    // table address, 0x3FF, needs five characters plus the terminator.
    char dir[8];
    std::snprintf(dir, sizeof dir, "0x%03X", direccion);
    errorPuerto = " " + TextoIdioma("pg_err*", "37*") + " " +
                  NombrePuertoTabla(DaDireccionPuerto(IndiceRegistroPuerto(direccion))) + ": " +
                  TextoPuerto(6) + " " + dir;
  }
}

}  // namespace

// --- Port table ----------------------------------------------------------------

uint16_t DaDireccionPuerto(int indice) {
  // An index outside the table gives COM1's base.
  return indice >= 0 && indice < NumPuertos ? tabla[indice].base : 0x3F8;
}

// Only exact base addresses match; any other address, a register inside a port included, gives
// index 0 (COM1).
int DaIndicePuerto(uint16_t direccion) {
  for (int i = 0; i < NumPuertos; ++i)
    if (tabla[i].base == direccion) return i;
  return 0;
}

// Empty for an address that is no port's base.
std::string NombrePuertoTabla(uint16_t direccion) {
  for (const auto& p : tabla)
    if (p.base == direccion) return p.nombre;
  return {};
}

// Accepts any register of a port: 0x37A is LPT1's third register (index 4), while 0x37B belongs to
// no port and gives -1.
int IndiceRegistroPuerto(uint16_t direccion) {
  for (int i = 0; i < NumPuertos; ++i)
    if (direccion >= tabla[i].base && direccion < tabla[i].base + AnchoRegistros(i)) return i;
  return -1;
}

// Bit number of a single-bit mask: 0x08 gives 3, while zero or a mask with several bits (0x0C)
// gives defecto.
int DaNumeroBit(uint8_t mascara, int defecto) {
  for (int b = 0; b < 8; ++b)
    if (mascara == (1u << b)) return b;
  return defecto;
}

// Inverse of DaNumeroBit: 3 gives 0x08, and a bit outside 0-7 gives defecto.
uint8_t DaMascaraBit(int bit, uint8_t defecto) {
  return bit >= 0 && bit < 8 ? static_cast<uint8_t>(1u << bit) : defecto;
}

std::string DaNombrePuerto(uint16_t direccion) {
  // The USB firmware link is named '#' plus the sixth character of ADDR_USB_, the same character
  // AbrePuerto takes as the instance; it is only '#' when the text is shorter.
  if (USB_COM && USB_) return "#" + (ADDR_USB_.size() >= 6 ? ADDR_USB_.substr(5, 1) : std::string());
  if (USB_COM) return ADDR_USB_COM;
  return NombrePuertoTabla(direccion);
}

// COMn in either case, with one to three digits and n at least 1, maps to /dev/ttyS(n-1): COM3
// gives /dev/ttyS2 and com12 gives /dev/ttyS11. The three-digit cap keeps stoi in range. Any other
// name passes as a path: an absolute path stays, and anything else, COM0 included, gets /dev/ in
// front (ttyUSB0 becomes /dev/ttyUSB0).
std::string NodoSerie(const std::string& nombre) {
  if (nombre.size() > 3 && (nombre.compare(0, 3, "COM") == 0 || nombre.compare(0, 3, "com") == 0)) {
    const std::string n = nombre.substr(3);
    if (std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }) && n.size() <= 3) {
      const int numero = std::stoi(n);
      if (numero >= 1) return "/dev/ttyS" + std::to_string(numero - 1);
    }
  }
  if (!nombre.empty() && nombre[0] == '/') return nombre;
  return "/dev/" + nombre;
}

std::string NodoDePuerto(int indice) {
  // NodoPuerto overrides only the selected port, and only when AddrB is exactly a table base; the
  // second test stops an AddrB outside the table, which DaIndicePuerto reads as index 0, from
  // redirecting COM1.
  if (!NodoPuerto.empty() && indice == DaIndicePuerto(AddrB) && tabla[indice].base == AddrB)
    return NodoPuerto;
  // Default nodes: index 4 gives /dev/parport0 and index 2 gives /dev/ttyS2.
  return indice >= 4 ? "/dev/parport" + std::to_string(indice - 4) : "/dev/ttyS" + std::to_string(indice);
}

// --- Link ------------------------------------------------------------------------

int hPuerto = -1;
int hPuertoOut = -1;
// Set by each successful branch of AbrePuerto and cleared only by CierraPuerto.
bool PuertoAbiertoFlag = false;

// Installed by the USB firmware link; each caller shown checks the callback before calling it.
std::function<bool(int)> AbreUsbFirmware;
std::function<void()> CierraUsbFirmware;
std::function<std::vector<std::string>()> ListaUsbFirmware;
std::function<std::string()> MotivoFalloUsbFirmware;

namespace {

void MuestraFalloEnlace(bool mostrar, const std::string& texto) {
  if (!mostrar) return;
  InterfazOperacion().MensajeYLog(texto);
}

}  // namespace

// Opens one of three links: the USB firmware programmer (usbCom and usb), a firmware programmer on
// a serial node (usbCom only), or a pin-level adapter. Both firmware branches close an open link
// first. Failures are shown only when mostrarErrores is set.
bool AbrePuerto(uint16_t addrB, bool usbCom, const std::string& addrUsbCom, const std::string& addrUsb,
                bool usb, bool mostrarErrores) {
  const std::string sinEnlace = " " + TextoIdioma("pg_err*", "37*") + " ";
  errorPuerto.clear();
  if (usbCom && usb) {
    if (PuertoAbiertoFlag) CierraPuerto(true);
    // The instance is the sixth character of addrUsb when it is a digit; otherwise it is 0.
    const char c = addrUsb.size() >= 6 ? addrUsb[5] : '0';
    const int instancia = c >= '0' && c <= '9' ? c - '0' : 0;
    if (AbreUsbFirmware && AbreUsbFirmware(instancia)) {
      PuertoAbiertoFlag = true;
      return true;
    }
    // Without an installed opener the reason is TextoPuerto(9); otherwise it is the link's own
    // reason, if the link gives one.
    const std::string motivo = !AbreUsbFirmware ? TextoPuerto(9) : MotivoFalloUsbFirmware ? MotivoFalloUsbFirmware() : "";
    MuestraFalloEnlace(mostrarErrores, sinEnlace + addrUsb + (motivo.empty() ? "" : ": " + motivo));
    return false;
  }
  if (usbCom) {
    if (PuertoAbiertoFlag) CierraPuerto(false);
    if (!AbreSerieFw(NodoSerie(addrUsbCom), mostrarErrores)) return false;  // it said why
    // A descriptor in hPuerto tells CierraPuerto that a firmware serial link is open.
    hPuerto = PuertoFw().Fd();
    PuertoAbiertoFlag = true;
    return true;
  }
  // Pin-level adapters: claim the port now, so that a missing module, a
  // permission or a busy port stops the operation before any line moves.
  const int indice = IndiceRegistroPuerto(addrB);
  // The adapter must be named by a port's base address; a register address inside a port is
  // refused here, although AseguraAccesoPuerto would accept it.
  if (indice < 0 || DaDireccionPuerto(indice) != addrB) {
    MuestraFalloEnlace(mostrarErrores, sinEnlace + NombrePuertoTabla(addrB) + ": " + TextoPuerto(7));
    return false;
  }
  std::string error;
  if (!AseguraAccesoPuerto(addrB, error)) {
    MuestraFalloEnlace(mostrarErrores, error);
    return false;
  }
  PuertoAbiertoFlag = true;
  return true;
}

// Closes the USB link only when usb is set, the firmware serial link when hPuerto holds its
// descriptor, and every claimed machine port; releasing the ports also clears errorPuerto.
void CierraPuerto(bool usb) {
  if (usb && CierraUsbFirmware) CierraUsbFirmware();
  if (hPuerto >= 0) CierraSerieFw();
  LiberaPuertosES();
  hPuerto = hPuertoOut = -1;
  PuertoAbiertoFlag = false;
}

bool PuertoAbierto() { return PuertoAbiertoFlag; }

namespace {

// A serial device that answers, or that exists but is held by someone else.
bool SeriePresente(const std::string& nodo) {
  TSistemaES& s = SistemaES();
  const int fd = s.Abre(nodo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A failed open counts as present only when the node exists but is refused (EACCES) or held
  // (EBUSY); O_NONBLOCK keeps the open from waiting on the modem lines.
  if (fd < 0) return errno == EACCES || errno == EBUSY;
  int m = 0;
  // A ttyS node without a UART behind it opens but has no modem lines.
  const bool lineas = s.Ioctl(fd, TIOCMGET, &m) == 0 || errno == ENOTTY || errno == EINVAL;
  s.Cierra(fd);
  return lineas;
}

}  // namespace

// Fills lista for the kind of link: the USB firmware link's own list; COM1-COM3 (checked at
// /dev/ttyS0-2) for pin-level adapters; or the full paths of the present ttyUSB, ttyACM and ttyS
// nodes for a firmware serial link.
void ListaPuertos(std::vector<std::string>& lista, bool firmware, bool usb) {
  lista.clear();
  if (usb) {
    if (ListaUsbFirmware) lista = ListaUsbFirmware();
    return;
  }
  if (!firmware) {
    for (int n = 1; n <= 3; ++n)
      if (SeriePresente("/dev/ttyS" + std::to_string(n - 1))) lista.push_back("COM" + std::to_string(n));
    return;
  }
  std::vector<std::string> nodos;
  if (DIR* d = opendir("/dev")) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0 || n.rfind("ttyS", 0) == 0)
        nodos.push_back("/dev/" + n);
    }
    closedir(d);
  }
  // Shorter names come first and then names in order, so ttyS2 precedes ttyS10.
  std::sort(nodos.begin(), nodos.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const auto& n : nodos)
    if (SeriePresente(n)) lista.push_back(n);
}

// --- Port I/O ----------------------------------------------------------------------

TPuertoES* PonPuertoES(TPuertoES* puerto) {
  // Gives back the previous backend, or nullptr when it was the machine's ports, so passing the
  // result back restores it.
  TPuertoES* anterior = puertoActual == &puertosMaquina ? nullptr : puertoActual;
  puertoActual = puerto ? puerto : &puertosMaquina;
  return anterior;
}

// An address outside every port reads as LecturaFallida without noting an error; a backend failure
// notes its reason through AnotaAcceso.
uint8_t LeePuertoES(uint16_t puerto) {
  uint8_t v = LecturaFallida;
  if (IndiceRegistroPuerto(puerto) < 0) return LecturaFallida;
  if (!puertoActual->Lee(puerto, v)) {
    AnotaAcceso(puerto);
    return LecturaFallida;
  }
  return v;
}

bool EscribePuertoES(uint16_t puerto, uint8_t valor) {
  // As with reads, an address outside every port fails without noting an error.
  if (IndiceRegistroPuerto(puerto) < 0) return false;
  if (!puertoActual->Escribe(puerto, valor)) {
    AnotaAcceso(puerto);
    return false;
  }
  return true;
}

// Accepts any register address of a port. With another backend installed, no machine port is
// claimed and the call succeeds.
bool AseguraAccesoPuerto(uint16_t base, std::string& error) {
  const int indice = IndiceRegistroPuerto(base);
  if (indice < 0) {
    error = " " + TextoIdioma("pg_err*", "37*") + " " + TextoPuerto(7);
    return false;
  }
  if (puertoActual != &puertosMaquina) return true;
  return puertosMaquina.Asegura(indice, error);
}

void LiberaPuertosES() {
  puertosMaquina.Libera();
  errorPuerto.clear();
}

// Hands out the pending reason and clears it, so a second call returns empty until a new failure.
// The hardware check reads it right after a claim to learn whether the idle levels were written.
std::string UltimoErrorPuerto() {
  std::string e;
  e.swap(errorPuerto);
  return e;
}
