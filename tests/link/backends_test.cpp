// The machine's port backends against injected system calls: which ioctls
// a register write becomes, and what the user is told when a step fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <map>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "comun.h"
#include "hw/pg_perfil.h"
#include "hw/pg_port.h"
#include "hw/pg_puertos.h"
#include "hw/pg_sistema.h"
#include "sim_banco.h"

namespace {

// One recorded system call: que names it, peticion holds the ioctl request, the port, or the first
// ioperm port, and valor holds the argument; for ioperm valor packs count*10+enable, so 31 means
// three ports enabled.
struct TLlamada {
  std::string que;
  unsigned long peticion = 0;
  int valor = -1;  // the argument's value (byte or int), -1 when none
  bool operator==(const TLlamada&) const = default;
};

// Lets gtest print a mismatched call with its request in hex.
std::ostream& operator<<(std::ostream& o, const TLlamada& l) {
  return o << l.que << " 0x" << std::hex << l.peticion << " " << std::dec << l.valor;
}

// Records every call; fails the ones a test names.
class TSistemaFalso : public TSistemaES {
public:
  // Installs itself as the system layer on construction and puts the previous layer back on
  // destruction, so as a fixture member it covers exactly one test.
  TSistemaFalso() { anterior_ = PonSistemaES(this); }
  ~TSistemaFalso() override { PonSistemaES(anterior_); }

  // Records path and flags; a per-node entry in FallosNodo wins over FalloAbre, and a zero entry
  // lets that node open. Success returns fd 42, the value the close is expected with.
  int Abre(const char* ruta, int flags) override {
    Rutas.push_back(ruta);
    Flags = flags;
    const auto it = FallosNodo.find(ruta);
    const int fallo = it != FallosNodo.end() ? it->second : FalloAbre;
    if (fallo) {
      errno = fallo;
      return -1;
    }
    return 42;
  }
  int Cierra(int fd) override {
    Llamadas.push_back({"close", 0, fd});
    return 0;
  }
  int Ioctl(int, unsigned long peticion, void* arg) override {
    // The argument is decoded by request: PPWDATA and PPWCONTROL carry a byte, the read requests
    // carry an output and nothing is read from them, and the rest carry an int; a null argument,
    // as with PPEXCL or PPCLAIM, records -1.
    int valor = -1;
    if (arg) {
      if (peticion == PPWDATA || peticion == PPWCONTROL)
        valor = *static_cast<unsigned char*>(arg);
      else if (peticion != TIOCMGET && peticion != PPRSTATUS && peticion != PPRDATA &&
               peticion != PPRCONTROL)
        valor = *static_cast<int*>(arg);
    }
    // The call is logged before the failure check, so a failed ioctl still shows in the log.
    Llamadas.push_back({"ioctl", peticion, valor});
    if (auto it = Fallos.find(peticion); it != Fallos.end()) {
      errno = it->second;
      return -1;
    }
    // Only TIOCMGET and PPRSTATUS get an answer, from Modem and Estado; other reads leave their
    // buffer untouched.
    if (peticion == TIOCMGET) *static_cast<int*>(arg) = Modem;
    if (peticion == PPRSTATUS) *static_cast<unsigned char*>(arg) = Estado;
    return 0;
  }
  // Hands out a cflag with HUPCL set, so CflagPuesto shows whether the backend cleared it.
  int LeeTermios(int, termios* t) override {
    *t = {};
    t->c_cflag = CS8 | CREAD | HUPCL;
    return 0;
  }
  int PonTermios(int, const termios* t) override {
    CflagPuesto = t->c_cflag;
    return 0;
  }
  int Ioperm(unsigned long desde, unsigned long n, int activa) override {
    // ioperm(0x378, 3, 1), for example, is recorded as {"ioperm", 0x378, 31}.
    Llamadas.push_back({"ioperm", desde, static_cast<int>(n * 10 + activa)});
    return 0;
  }
  uint8_t Inb(uint16_t puerto) override {
    Llamadas.push_back({"inb", puerto, -1});
    // A fixed byte, so a direct-access read can be told apart from a status ioctl read.
    return 0x5A;
  }
  void Outb(uint8_t valor, uint16_t puerto) override { Llamadas.push_back({"outb", puerto, valor}); }

  std::vector<std::string> Rutas;
  int Flags = 0;
  std::vector<TLlamada> Llamadas;
  std::map<unsigned long, int> Fallos;
  int FalloAbre = 0;
  std::map<std::string, int> FallosNodo;
  int Modem = 0;
  uint8_t Estado = 0;
  tcflag_t CflagPuesto = 0;

  // Hands over the log and empties it, so each comparison sees only the calls made since the
  // previous one.
  std::vector<TLlamada> Toma() {
    std::vector<TLlamada> l;
    l.swap(Llamadas);
    return l;
  }

private:
  TSistemaES* anterior_ = nullptr;
};

class Backends : public ::testing::Test {
protected:
  // Each test starts with no port held and the pin profile for the 0x378 port.
  void SetUp() override {
    LiberaPuertosES();
    UltimoErrorPuerto();
    PonPinesPorDefecto(0x378);
  }
  // NodoPuerto is global, so a test that names a node must not leave it set for the next one.
  void TearDown() override {
    CierraPuerto(false);
    NodoPuerto.clear();
  }
  // Opens through the program's own entry point, with fixed values for the other arguments.
  bool Abre(uint16_t base) { return AbrePuerto(base, false, "", "", false, true); }
  TSistemaFalso sistema;
  TVentanaPrueba ventana;
};

TEST_F(Backends, ParallelPortIsClaimedExclusivelyAndReleased) {
  // Opening claims the node: PPEXCL before PPCLAIM, then PPDATADIR 0 sets the data lines as
  // outputs.
  ASSERT_TRUE(Abre(0x378));
  EXPECT_EQ(sistema.Rutas, std::vector<std::string>{"/dev/parport0"});
  EXPECT_EQ(sistema.Toma(), (std::vector<TLlamada>{
                                {"ioctl", PPEXCL, -1}, {"ioctl", PPCLAIM, -1}, {"ioctl", PPDATADIR, 0}}));
  EXPECT_TRUE(EscribePuertoES(0x378, 0xA5));
  // This control write reaches the port as 0x0F: only the low four bits of 0xFF are passed on.
  EXPECT_TRUE(EscribePuertoES(0x37A, 0xFF));
  sistema.Estado = 0x78;
  EXPECT_EQ(LeePuertoES(0x379), 0x78);
  // The refused write adds no call to the log, as the next comparison shows.
  EXPECT_FALSE(EscribePuertoES(0x379, 0x00)) << "the status register is read-only";
  EXPECT_EQ(sistema.Toma(), (std::vector<TLlamada>{{"ioctl", PPWDATA, 0xA5},
                                                  {"ioctl", PPWCONTROL, 0x0F},
                                                  {"ioctl", PPRSTATUS, -1}}));
  // Closing releases the claim before closing fd 42.
  CierraPuerto(false);
  EXPECT_EQ(sistema.Toma(), (std::vector<TLlamada>{{"ioctl", PPRELEASE, -1}, {"close", 0, 42}}));
}

// Each table address opens its own node on first use, with no explicit open before the write.
TEST_F(Backends, EachLptAddressGoesToItsOwnNode) {
  struct {
    uint16_t base;
    const char* nodo;
  } casos[] = {{0x378, "/dev/parport0"}, {0x278, "/dev/parport1"}, {0x3BC, "/dev/parport2"},
               {0x3F8, "/dev/ttyS0"},    {0x2F8, "/dev/ttyS1"},    {0x3E8, "/dev/ttyS2"},
               {0x2E8, "/dev/ttyS3"}};
  for (const auto& c : casos) {
    sistema.Rutas.clear();
    // The offset picks a writable register: on a parallel port the base is the data register, on a
    // serial port base+4 is modem control.
    EXPECT_TRUE(EscribePuertoES(c.base + (c.base == 0x378 || c.base == 0x278 || c.base == 0x3BC ? 0 : 4), 0));
    EXPECT_EQ(sistema.Rutas, std::vector<std::string>{c.nodo});
  }
}

// Each failure gives exactly one message naming the node and what to do; the two PPCLAIM EBUSY
// cases check two texts of the same message.
TEST_F(Backends, LptOpenFailuresSayHowToFixThem) {
  struct {
    int errorAbre;
    unsigned long falla;
    int errorIoctl;
    const char* debeDecir;
  } casos[] = {
      {ENOENT, 0, 0, "modprobe parport_pc ppdev"},
      {EACCES, 0, 0, "group lp"},
      {0, PPCLAIM, EBUSY, "PPCLAIM"},
      {0, PPCLAIM, EBUSY, "in use"},
      {0, PPEXCL, EIO, "PPEXCL"},
  };
  for (const auto& c : casos) {
    // Released between cases so each open starts with no port held.
    LiberaPuertosES();
    sistema.FalloAbre = c.errorAbre;
    sistema.Fallos.clear();
    if (c.falla) sistema.Fallos[c.falla] = c.errorIoctl;
    ventana.Mensajes.clear();
    EXPECT_FALSE(Abre(0x378));
    ASSERT_EQ(ventana.Mensajes.size(), 1u);
    EXPECT_NE(ventana.Mensajes[0].find("/dev/parport0"), std::string::npos) << ventana.Mensajes[0];
    EXPECT_NE(ventana.Mensajes[0].find(c.debeDecir), std::string::npos) << ventana.Mensajes[0];
    EXPECT_FALSE(PuertoAbierto());
    // Writes after a failed claim fail too; nothing pretends to work.
    EXPECT_FALSE(EscribePuertoES(0x378, 1));
  }
}

// A serial open passes O_NOCTTY, clears HUPCL and asks for TIOCEXCL; writes to the modem control
// and line control registers then become ioctls.
TEST_F(Backends, SerialLinesBecomeModemAndBreakIoctls) {
  ASSERT_TRUE(Abre(0x3F8));
  EXPECT_EQ(sistema.Rutas, std::vector<std::string>{"/dev/ttyS0"});
  EXPECT_TRUE(sistema.Flags & O_NOCTTY);
  EXPECT_EQ(sistema.CflagPuesto & HUPCL, 0u) << "lines keep their levels after close";
  EXPECT_EQ(sistema.Toma(), (std::vector<TLlamada>{{"ioctl", TIOCEXCL, -1}}));

  // Modem control bit 0 is DTR and bit 1 is RTS, and after the first write only changed lines are
  // sent, so 0x03 after 0x01 sends just TIOCMBIS RTS. Line control bit 6 is break: 0x40 sets it,
  // 0x43 keeps it with no call, 0x03 clears it.
  struct {
    uint16_t direccion;
    uint8_t valor;
    std::vector<TLlamada> llamadas;
  } pasos[] = {
      // First write: the state of the lines is unknown, so both are sent.
      {0x3FC, 0x01, {{"ioctl", TIOCMBIS, TIOCM_DTR}, {"ioctl", TIOCMBIC, TIOCM_RTS}}},
      {0x3FC, 0x03, {{"ioctl", TIOCMBIS, TIOCM_RTS}}},
      {0x3FC, 0x43, {}},  // bit 6 of modem control is no line
      {0x3FC, 0x00, {{"ioctl", TIOCMBIC, TIOCM_DTR | TIOCM_RTS}}},
      {0x3FB, 0x40, {{"ioctl", TIOCSBRK, -1}}},
      {0x3FB, 0x43, {}},
      {0x3FB, 0x03, {{"ioctl", TIOCCBRK, -1}}},
  };
  for (const auto& p : pasos) {
    EXPECT_TRUE(EscribePuertoES(p.direccion, p.valor));
    EXPECT_EQ(sistema.Toma(), p.llamadas) << std::hex << p.direccion << " " << int(p.valor);
  }
  // Modem status maps CTS to 0x10, DSR to 0x20, RI to 0x40 and CD to 0x80, ignoring DTR:
  // CTS|CD|DTR reads 0x10+0x80 = 0x90, and DSR|RI reads 0x20+0x40 = 0x60.
  sistema.Modem = TIOCM_CTS | TIOCM_CD | TIOCM_DTR;
  EXPECT_EQ(LeePuertoES(0x3FE), 0x90);
  sistema.Modem = TIOCM_DSR | TIOCM_RI;
  EXPECT_EQ(LeePuertoES(0x3FE), 0x60);
}

// A failed ioctl makes a write return false and a read return LecturaFallida, and the last error
// names the failed request.
TEST_F(Backends, FailedModemIoctlIsAFailureNamingTheCall) {
  ASSERT_TRUE(Abre(0x3F8));
  sistema.Fallos[TIOCMBIS] = EIO;
  EXPECT_FALSE(EscribePuertoES(0x3FC, 0x01));
  EXPECT_NE(UltimoErrorPuerto().find("TIOCMBIS"), std::string::npos);
  sistema.Fallos[TIOCMGET] = EIO;
  EXPECT_EQ(LeePuertoES(0x3FE), LecturaFallida);
  EXPECT_NE(UltimoErrorPuerto().find("TIOCMGET"), std::string::npos);
}

// EACCES points to the dialout group, ENOENT to the adapter and the profile's port, and TIOCEXCL
// failing with ENOTTY to a node with no modem-control lines.
TEST_F(Backends, SerialOpenFailuresSayHowToFixThem) {
  struct {
    int errorAbre;
    unsigned long falla;
    const char* debeDecir;
  } casos[] = {
      {EACCES, 0, "dialout"},
      {ENOENT, 0, "plug the adapter in and check the port the profile names"},
      {0, TIOCEXCL, "no modem-control lines"},
  };
  for (const auto& c : casos) {
    LiberaPuertosES();
    sistema.FalloAbre = c.errorAbre;
    sistema.Fallos.clear();
    if (c.falla) sistema.Fallos[c.falla] = ENOTTY;
    ventana.Mensajes.clear();
    EXPECT_FALSE(Abre(0x2F8));
    ASSERT_EQ(ventana.Mensajes.size(), 1u);
    EXPECT_NE(ventana.Mensajes[0].find("/dev/ttyS1"), std::string::npos);
    EXPECT_NE(ventana.Mensajes[0].find(c.debeDecir), std::string::npos) << ventana.Mensajes[0];
  }
}

// A node set in NodoPuerto replaces the table's /dev/ttyS0 for address 0x3F8.
TEST_F(Backends, ProfileMayNameItsOwnNode) {
  PonPinesPorDefecto(0x3F8);
  NodoPuerto = "/dev/ttyUSB0";
  ASSERT_TRUE(Abre(0x3F8));
  EXPECT_EQ(sistema.Rutas, std::vector<std::string>{"/dev/ttyUSB0"});
}

TEST_F(Backends, AddressesOutsideTheTableTouchNothing) {
  // 0x37B is one past the parallel registers and 0x3F7 one below the serial ones; none of these
  // opens a node or makes a call, and an open at 0x300 is refused the same way.
  for (uint16_t d : {0x000, 0x300, 0x37B, 0x3F7, 0x400, 0xFFFF}) {
    EXPECT_FALSE(EscribePuertoES(d, 1));
    EXPECT_EQ(LeePuertoES(d), LecturaFallida);
  }
  EXPECT_TRUE(sistema.Rutas.empty());
  EXPECT_TRUE(sistema.Llamadas.empty());
  EXPECT_FALSE(Abre(0x300));
  EXPECT_TRUE(sistema.Rutas.empty());
}

TEST_F(Backends, DirectAccessUsesIopermOnTheTablePortOnly) {
  // With this variable set, access goes through ioperm, outb and inb instead of through a node.
  setenv("KORVANE_PUERTO_DIRECTO", "1", 1);
  EXPECT_TRUE(EscribePuertoES(0x37A, 0x0B));
  EXPECT_EQ(LeePuertoES(0x379), 0x5A);
  LiberaPuertosES();
  unsetenv("KORVANE_PUERTO_DIRECTO");
  // The whole three-port block from 0x378 is enabled (3*10+1 = 31) on first access and disabled
  // (30) when the ports are released.
  EXPECT_EQ(sistema.Toma(), (std::vector<TLlamada>{{"ioperm", 0x378, 31},
                                                  {"outb", 0x37A, 0x0B},
                                                  {"inb", 0x379, -1},
                                                  {"ioperm", 0x378, 30}}));
  EXPECT_TRUE(sistema.Rutas.empty());
}

TEST_F(Backends, PinLevelListShowsPresentAndBusyPorts) {
  // Only nodes that open are listed: ttyS0 is absent, the busy ttyS1 still shows as COM2, and
  // ttyS2 opens as COM3.
  sistema.FallosNodo = {{"/dev/ttyS0", ENOENT}, {"/dev/ttyS1", EBUSY}, {"/dev/ttyS2", 0}};
  std::vector<std::string> lista{"old"};
  ListaPuertos(lista, false, false);
  // The list is replaced, not appended to, so "old" is gone.
  EXPECT_EQ(lista, (std::vector<std::string>{"COM2", "COM3"}));
  // A node without a UART behind it opens but has no modem lines.
  sistema.FallosNodo = {{"/dev/ttyS0", 0}, {"/dev/ttyS1", ENOENT}, {"/dev/ttyS2", ENOENT}};
  // With TIOCMGET failing, the one node that opens is dropped as well, leaving an empty list.
  sistema.Fallos[TIOCMGET] = EIO;
  ListaPuertos(lista, false, false);
  EXPECT_TRUE(lista.empty());
}

// --- A real pseudo-terminal ----------------------------------------------------

TEST(Pty, PinLevelSerialOpenOnARealTerminal) {
  int maestro = -1, esclavo = -1;
  char nombre[128] = {};
  // A real pty pair; the slave's name stands in for the port node.
  ASSERT_EQ(openpty(&maestro, &esclavo, nombre, nullptr, nullptr), 0);
  // Start from HUPCL set, as a fresh port usually is.
  termios t{};
  // HUPCL is set first, so finding it cleared after the open shows that the backend cleared it.
  tcgetattr(esclavo, &t);
  t.c_cflag |= HUPCL;
  tcsetattr(esclavo, TCSANOW, &t);

  TVentanaPrueba ventana;
  LiberaPuertosES();
  PonPerfilComSim();
  // Points the serial address at the pty slave.
  NodoPuerto = nombre;
  ASSERT_TRUE(AbrePuerto(0x3F8, false, "", "", false, true)) << (ventana.Mensajes.empty() ? "" : ventana.Mensajes[0]);
  tcgetattr(esclavo, &t);
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);
  if (geteuid() != 0) {
    // Exclusive: a second open is refused (root is exempt from TIOCEXCL).
    const int otro = open(nombre, O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_LT(otro, 0);
    if (otro >= 0) close(otro);
  }
  // A terminal without modem lines: the write is a failure, never a success.
  EXPECT_FALSE(EscribePuertoES(0x3FC, 0x01));
  EXPECT_NE(UltimoErrorPuerto().find("TIOCMBIS"), std::string::npos);
  // The break line works on a pty.
  EXPECT_TRUE(EscribePuertoES(0x3FB, 0x40));
  EXPECT_TRUE(EscribePuertoES(0x3FB, 0x00));
  // And the hardware check refuses such a port before any operation.
  PinesReposo();
  ventana.Mensajes.clear();
  // The hardware check fails with one message that names the modem ioctl and the node.
  EXPECT_FALSE(CompruebaHardware());
  ASSERT_EQ(ventana.Mensajes.size(), 1u);
  EXPECT_NE(ventana.Mensajes[0].find("TIOCMB"), std::string::npos) << ventana.Mensajes[0];
  EXPECT_NE(ventana.Mensajes[0].find(nombre), std::string::npos);
  // What to do about it, not the system's bare reason.
  EXPECT_NE(ventana.Mensajes[0].find("choose a real serial port"), std::string::npos) << ventana.Mensajes[0];
  EXPECT_EQ(ventana.Mensajes[0].find(std::strerror(ENOTTY)), std::string::npos) << ventana.Mensajes[0];
  // There is no fixture here, so the port, the global NodoPuerto and both pty ends are cleaned up
  // by hand.
  CierraPuerto(false);
  NodoPuerto.clear();
  close(esclavo);
  close(maestro);
}

}  // namespace
