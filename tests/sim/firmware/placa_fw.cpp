/*
 * Runs one simulated programmer board on the master side of a pseudo-terminal, with its own thread
 * (Bucle) reading the line and the test thread reading its logs and settings under the same mutex
 * m_. Each data byte goes to Byte, which gathers packets of falta_ bytes and hands each full
 * packet to the handler for the current decoder state. Orden answers at once, sends a block read,
 * or opens a write, which then runs through Segundo, the Datos/Direccion pairs handled by Grupo,
 * or the dsPIC frames handled by Trama. A write ends in FinBloque, an error reply, or the host's
 * purge, which Bucle turns into Reinicia. Injected faults change what goes out at set points.
 */
#include "firmware/placa_fw.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// Frame length and geometry of a dsPIC area kind.
struct TTrama {
  // Whole frame length in bytes, instructions per row, and offset of the frame's 3-byte row
  // address; in each case Direccion + 3 equals Largo, so the address ends the frame.
  uint32_t Largo, Instrucciones, Direccion;
};
// Kind 1 is data EEPROM and kind 4 configuration; every other kind byte, including 0 and 3, gets
// the 105-byte program row of 32 instructions.
TTrama Trama(uint8_t tipo) {
  switch (tipo) {
    case 1: return {57, 16, 54};
    case 4: return {33, 7, 30};
    default: return {105, 32, 102};
  }
}

// The letters answered with a block as soon as their command arrives; 'A' is handled before this
// test is reached.
bool EsLectura(char l) {
  return l == '1' || l == '2' || l == '3' || l == 'A' || l == 'E' || l == 'F' || l == 'G' || l == 'L';
}
// Block writes that start with a second packet ('6') or with data/address pairs.
bool EsEscritura(char l) { return l == '6' || l == '7' || l == 'B' || l == 'M'; }
// dsPIC row writes carried in frames.
bool EsEscritura24(char l) { return l == 'I' || l == 'J' || l == 'K'; }

// The boards alive, for the host's clock.
std::mutex mPlacas;
// Guarded by mPlacas: the constructor adds a board and the destructor removes it before stopping
// its thread.
std::vector<TPlacaFw*> placas;

}  // namespace

// mPlacas stays held across every wait, so no board can be destroyed while it is being waited on.
void TPlacaFw::TodasQuietas() {
  std::lock_guard<std::mutex> l(mPlacas);
  for (TPlacaFw* p : placas) p->EsperaQuieta();
}

// Returns once a zero-timeout poll finds nothing unread at the master or the line is closed;
// otherwise waits on cambio_, which releases m_ so Bucle can read, and Bucle notifies after each
// chunk.
void TPlacaFw::EsperaQuieta() {
  std::unique_lock<std::mutex> l(m_);
  for (;;) {
    if (maestro_ < 0) return;
    pollfd p{maestro_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    cambio_.wait(l);
  }
}

TPlacaFw::TPlacaFw(TChipFw& chip) : chip_(chip) {
  char n[128];
  // The slave's name is stored for Dispositivo; openpty failing leaves no board.
  if (openpty(&maestro_, &esclavo_, n, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  nombre_ = n;
  int uno = 1;
  // Packet mode puts a status byte before each read, so the host's flush shows up as a status
  // instead of passing by unseen.
  ioctl(maestro_, TIOCPKT, &uno);
  // Non-blocking, so reads and writes done while m_ is held never stall the board thread.
  fcntl(maestro_, F_SETFL, fcntl(maestro_, F_GETFL) | O_NONBLOCK);
  // The board keeps its own slave descriptor so that the line survives
  // the host closing and reopening it.
  termios t{};
  tcgetattr(esclavo_, &t);
  // Raw mode passes bytes through unchanged, with no echo and no line editing.
  cfmakeraw(&t);
  tcsetattr(esclavo_, TCSANOW, &t);
  // Written by the destructor to wake Bucle out of poll.
  fin_ = eventfd(0, EFD_CLOEXEC);
  hilo_ = std::thread([this] { Bucle(); });
  std::lock_guard<std::mutex> l(mPlacas);
  placas.push_back(this);
}

// Unregisters first so TodasQuietas cannot reach a dying board, wakes and joins the thread, and
// only then closes the descriptors the thread was using.
TPlacaFw::~TPlacaFw() {
  {
    std::lock_guard<std::mutex> l(mPlacas);
    std::erase(placas, this);
  }
  const uint64_t uno = 1;
  if (::write(fin_, &uno, sizeof uno) < 0) {
  }
  hilo_.join();
  CierraLinea();
  ::close(fin_);
}

// A value of -1 marks the line as gone; Envia, Bucle, Byte's loop and EsperaQuieta all check for
// it.
void TPlacaFw::CierraLinea() {
  if (maestro_ >= 0) ::close(maestro_);
  if (esclavo_ >= 0) ::close(esclavo_);
  maestro_ = esclavo_ = -1;
}

void TPlacaFw::Desconecta() {
  std::lock_guard<std::mutex> l(m_);
  CierraLinea();
}

void TPlacaFw::Inyecta(const TInyeccionFw& fallo) {
  std::lock_guard<std::mutex> l(m_);
  fallo_ = fallo;
}

void TPlacaFw::ProgresoCada(uint32_t grupos) {
  std::lock_guard<std::mutex> l(m_);
  progresoCada_ = grupos;
}

// Returns a copy taken under the lock, so the caller never sees a log the thread is changing.
std::vector<uint8_t> TPlacaFw::Recibido() {
  std::lock_guard<std::mutex> l(m_);
  return recibido_;
}
std::vector<uint8_t> TPlacaFw::Enviado() {
  std::lock_guard<std::mutex> l(m_);
  return enviado_;
}
void TPlacaFw::LimpiaRegistro() {
  std::lock_guard<std::mutex> l(m_);
  // The chip's pending faults are discarded too, so the next Errores starts clean.
  chip_.TomaFaltas();
  recibido_.clear();
  enviado_.clear();
  errores_.clear();
  reinicios_ = 0;
  grupos_ = 0;
}
uint32_t TPlacaFw::Reinicios() {
  std::lock_guard<std::mutex> l(m_);
  return reinicios_;
}
std::vector<std::string> TPlacaFw::Errores() {
  std::lock_guard<std::mutex> l(m_);
  // The chip's faults are moved into errores_, so they stay in the log on later calls.
  for (auto& f : chip_.TomaFaltas()) errores_.push_back("part: " + f);
  return errores_;
}
void TPlacaFw::EsperaRecibidos(std::size_t n) {
  std::unique_lock<std::mutex> l(m_);
  cambio_.wait(l, [&] { return recibido_.size() >= n; });
}
void TPlacaFw::EsperaReinicios(uint32_t n) {
  std::unique_lock<std::mutex> l(m_);
  cambio_.wait(l, [&] { return reinicios_ >= n; });
}
uint32_t TPlacaFw::GruposRecibidos() {
  std::lock_guard<std::mutex> l(m_);
  return grupos_;
}
// The Ignora and Orden states count as unpowered; a reply still waiting to go out counts as
// powered.
bool TPlacaFw::Alimentado() {
  std::lock_guard<std::mutex> l(m_);
  const bool bloqueAbierto = estado_ == TEstado::Segundo || estado_ == TEstado::Datos ||
                             estado_ == TEstado::Direccion || estado_ == TEstado::Trama;
  // A closing reply still to go out: the block is not over yet.
  return bloqueAbierto || tardia_.has_value();
}

// Each turn takes a snapshot of maestro_ under m_ and sends a late reply that is due. If one is
// still waiting, poll's timeout is rounded up to whole milliseconds (2.3 ms left gives 3), so the
// thread does not wake early and spin.
void TPlacaFw::Bucle() {
  std::vector<uint8_t> buf(4096);
  for (;;) {
    int maestro;
    int espera = -1;
    {
      std::lock_guard<std::mutex> l(m_);
      maestro = maestro_;
      if (tardia_) {
        const auto ahora = std::chrono::steady_clock::now();
        if (ahora >= tardia_->Cuando) {
          Envia(tardia_->Bytes);
          tardia_.reset();
          cambio_.notify_all();
          continue;
        }
        espera = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(tardia_->Cuando - ahora).count());
      }
    }
    pollfd p[2] = {{fin_, POLLIN, 0}, {maestro, POLLIN, 0}};
    // With the line closed, only fin_ is polled.
    const int e = ::poll(p, maestro >= 0 ? 2 : 1, espera);
    if (e < 0 && errno == EINTR) continue;
    // Any event on fin_ ends the thread.
    if (e < 0 || p[0].revents) return;
    if (e == 0) continue;  // a late reply is due
    if (!(p[1].revents & POLLIN)) {
      // The slave's hang-up keeps poll returning at once; the short sleep stops the loop from
      // spinning.
      if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // The host has closed its side; wait for it to come back.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      continue;
    }
    std::lock_guard<std::mutex> l(m_);
    // Desconecta may have closed the line between the poll and taking the lock.
    if (maestro_ < 0) continue;
    const ssize_t r = ::read(maestro_, buf.data(), buf.size());
    if (r <= 0) {
      if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // A first byte other than TIOCPKT_DATA is a status; a read or write flush is the host's purge
    // and resets the board.
    if (buf[0] != TIOCPKT_DATA) {
      if (buf[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) Reinicia();
      cambio_.notify_all();
      continue;
    }
    // Stops partway through a chunk if a byte closed the line (the Desconecta fault).
    for (ssize_t i = 1; i < r && maestro_ >= 0; ++i) Byte(buf[static_cast<std::size_t>(i)]);
    cambio_.notify_all();
  }
}

// Also drops a late closing reply, so a Tarde reply never follows a reset, and forgets an
// acknowledged 'A'.
void TPlacaFw::Reinicia() {
  chip_.Termina();
  ++reinicios_;
  tardia_.reset();
  estado_ = TEstado::Orden;
  pend_.clear();
  falta_ = 8;
  lecturaI2C_ = false;
}

void TPlacaFw::Envia(const std::vector<uint8_t>& bytes) {
  // Silencio returns before logging, so Enviado stays empty as well.
  if (fallo_.Tipo == TFalloPlacaFw::Silencio || maestro_ < 0) return;
  enviado_.insert(enviado_.end(), bytes.begin(), bytes.end());
  std::size_t hecho = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Called with m_ held; on EAGAIN it waits up to 100 ms for room while watching fin_, and gives
  // up after 5 s in all.
  while (hecho < bytes.size() && std::chrono::steady_clock::now() < limite) {
    const ssize_t w = ::write(maestro_, bytes.data() + hecho, bytes.size() - hecho);
    if (w > 0) {
      hecho += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return;
    pollfd p[2] = {{maestro_, POLLOUT, 0}, {fin_, POLLIN, 0}};
    if (::poll(p, 2, 100) > 0 && p[1].revents) return;
  }
}

// Ignora swallows every byte until a reset, since only Reinicia leaves it. Block bytes are counted
// for Desconecta: with TrasBytes 10, the 11th byte of a block closes the line.
void TPlacaFw::Byte(uint8_t b) {
  recibido_.push_back(b);
  if (estado_ != TEstado::Orden && estado_ != TEstado::Ignora) {
    ++bytesBloque_;
    if (fallo_.Tipo == TFalloPlacaFw::Desconecta && bytesBloque_ > fallo_.TrasBytes) {
      CierraLinea();
      return;
    }
  }
  if (estado_ == TEstado::Ignora) return;
  pend_.push_back(b);
  if (pend_.size() < falta_) return;
  switch (estado_) {
    case TEstado::Orden: Orden(); break;
    case TEstado::Segundo: Segundo(); break;
    case TEstado::Datos:
      // The data packet is kept for Grupo, and all 8 of its bytes go into the running XOR.
      std::copy(pend_.begin(), pend_.begin() + 8, datos_);
      for (uint8_t d : pend_) suma_ ^= d;
      estado_ = TEstado::Direccion;
      break;
    case TEstado::Direccion: Grupo(); break;
    case TEstado::Trama: Trama(); break;
    case TEstado::Ignora: break;
  }
  pend_.clear();
  // Every packet is 8 bytes, except in Trama, where the length comes from the area kind in the
  // command's byte 6.
  if (estado_ == TEstado::Trama)
    falta_ = ::Trama(orden_.b[6]).Largo;
  else
    falta_ = 8;
}

bool TPlacaFw::FalloEn(uint32_t grupo) {
  // enBloque_ counts the groups or rows that have already taken, so EnGrupo 0 is the first one.
  return fallo_.Tipo == TFalloPlacaFw::Codigo && grupo == fallo_.EnGrupo;
}

void TPlacaFw::Progreso() {
  ++enBloque_;
  // With progresoCada_ 4, a progress byte goes out after groups 4, 8, 12 and so on.
  if (progresoCada_ && enBloque_ % progresoCada_ == 0) Envia({CodigoProgreso});
}

void TPlacaFw::Orden() {
  std::copy(pend_.begin(), pend_.begin() + 8, orden_.b.begin());
  // A packet that does not start with '>' makes the board ignore everything until the host resets
  // it.
  if (orden_.b[0] != '>') {
    errores_.push_back("command without '>': byte 0 = " + std::to_string(orden_.b[0]));
    estado_ = TEstado::Ignora;
    return;
  }
  const char l = orden_.Letra();
  // Ends any programming session still open before each new command.
  chip_.Termina();
  suma_ = 0;
  enBloque_ = 0;
  bytesBloque_ = 0;
  // Only an 'A' that comes right after an acknowledged probe is the block read; any other command
  // in between clears the flag.
  const bool bloqueI2C = lecturaI2C_ && l == 'A';
  lecturaI2C_ = false;
  if (bloqueI2C) {
    if (orden_.b != sondeoI2C_.b) errores_.push_back("'A' block read differs from the acknowledged 'A'");
    EnviaBloque();
  } else if (l == 'A') {
    // The acknowledge probe: the block waits for the host's second 'A'.
    lecturaI2C_ = chip_.Reconoce();
    sondeoI2C_ = orden_;
    Envia({static_cast<uint8_t>(lecturaI2C_ ? 1 : 0)});
  } else if (auto r = RespuestaInmediataFw(chip_, orden_, Version)) {
    Envia(*r);
  } else if (EsLectura(l)) {
    EnviaBloque();
  } else if (EsEscritura(l)) {
    estado_ = l == '6' ? TEstado::Segundo : TEstado::Datos;
  } else if (EsEscritura24(l)) {
    estado_ = TEstado::Trama;
  } else if (l == 'Z') {
    // Stops the pin test; nothing to answer.
  } else {
    errores_.push_back(std::string("unknown command letter '") + l + "'");
  }
}

// A block read: two bytes a word, low first, then their XOR.
void TPlacaFw::EnviaBloque() {
  const TBloqueFw bloque = chip_.Bloque(orden_);
  std::vector<uint8_t> r;
  r.reserve(bloque.Palabras * 2 + 1);
  uint8_t suma = 0;
  for (uint32_t i = 0; i < bloque.Palabras; ++i) {
    // A null area reads as 0xFFFF. A word 0x3FFF goes out as FF 3F and puts 0xC0 into the XOR.
    const uint16_t v = bloque.Memoria ? bloque.Memoria->Lee(bloque.Celda + i) : 0xFFFF;
    r.push_back(static_cast<uint8_t>(v));
    r.push_back(static_cast<uint8_t>(v >> 8));
    suma ^= static_cast<uint8_t>(v) ^ static_cast<uint8_t>(v >> 8);
  }
  // Flips the XOR so the host sees a checksum error.
  if (fallo_.Tipo == TFalloPlacaFw::ChecksumLectura) suma ^= 0x5A;
  r.push_back(suma);
  Envia(r);
}

// Blank low, blank high, count low, then bytes 3-7 of the command again.
void TPlacaFw::Segundo() {
  std::copy(pend_.begin(), pend_.begin() + 8, orden_.Segundo.begin());
  // Only the count's low byte is checked, because that is the only count byte the second packet
  // repeats.
  if (orden_.Segundo[2] != orden_.b[2])
    errores_.push_back("second packet of '6': count " + std::to_string(orden_.Segundo[2]) + ", command says " +
                       std::to_string(orden_.b[2]));
  for (std::size_t i = 3; i < 8; ++i)
    if (orden_.Segundo[i] != orden_.b[i])
      errores_.push_back("second packet of '6': byte " + std::to_string(i) + " differs from the command");
  estado_ = TEstado::Datos;
}

void TPlacaFw::FinBloque() {
  chip_.Termina();
  estado_ = TEstado::Orden;
  if (fallo_.Tipo == TFalloPlacaFw::Tarde) {
    // Bucle sends the stored reply when its time comes; until then Alimentado stays true.
    tardia_ = TTardia{std::chrono::steady_clock::now() + std::chrono::milliseconds(fallo_.RetrasoMs), {CodigoFinal}};
    return;
  }
  Envia({CodigoFinal});
}

void TPlacaFw::Grupo() {
  const uint8_t* a = pend_.data();
  // Bytes 0-3 of the address packet go into the same running XOR as the data, and byte 7 must
  // match it.
  suma_ ^= a[0] ^ a[1] ^ a[2] ^ a[3];
  if (suma_ != a[7]) {
    errores_.push_back("block write: running XOR " + std::to_string(suma_) + ", packet says " +
                       std::to_string(a[7]));
    Envia({255, 0});
    estado_ = TEstado::Ignora;
    return;
  }
  if (a[3] == 1) {
    FinBloque();
    return;
  }
  if (a[3] != 0) errores_.push_back("address packet with byte 3 = " + std::to_string(a[3]));
  if (!std::equal(a + 4, a + 7, datos_ + 4)) errores_.push_back("address packet: bytes 4-6 are not the data's");
  // The board's 16-bit arithmetic: the group number times 8 gives the low
  // 16 bits of the group's byte offset, byte 2 the bits above them (the
  // upper 64 KB of a PIC18, the top half of a 24C512). In words of two
  // bytes, or in the bytes of a serial EEPROM (four a group).
  const uint32_t grupo = a[0] | uint32_t{a[1]} << 8;
  // Group 3 with a[2] = 0 gives byte 24, so word 12 and words 12-15. Group 0x2000 with a[2] = 1
  // gives (0 | 0x10000) >> 1 = 0x8000.
  const uint32_t primera = ((grupo << 3 & 0xFFFF) | uint32_t{a[2]} << 16) >> 1;
  ++grupos_;
  estado_ = TEstado::Datos;
  if (FalloEn(enBloque_)) {
    // Reply 1 gives the group, word 0, the data's first word as expected and its complement as
    // read.
    if (fallo_.Codigo == 1)
      Envia({1, a[0], a[1], 0, datos_[0], datos_[1], static_cast<uint8_t>(~datos_[0]),
             static_cast<uint8_t>(~datos_[1])});
    else if (fallo_.Codigo == 200)
      Envia({200, a[0], a[1], 0});
    else
      Envia({fallo_.Codigo, 0});
    estado_ = TEstado::Ignora;
    return;
  }
  const TBloqueFw bloque = chip_.Bloque(orden_);
  const bool i2c = orden_.Letra() == 'B';
  // Each packet carries four words, low byte first; words at or past the block's Palabras are
  // dropped.
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t i = primera + k;
    if (i >= bloque.Palabras) break;
    const uint16_t v = static_cast<uint16_t>(datos_[2 * k] | datos_[2 * k + 1] << 8);
    if (auto f = chip_.Escribe(orden_, i, v)) {
      if (f->SinReconocer) {
        Envia({200, static_cast<uint8_t>(f->Indice), static_cast<uint8_t>(f->Indice >> 8),
               static_cast<uint8_t>(f->Indice >> 16)});
      } else {
        // I2C: the address of the byte that differs; the other areas: the
        // group number and the word in it.
        const uint32_t dir = i2c ? f->Indice : f->Indice / 4;
        Envia({1, static_cast<uint8_t>(dir), static_cast<uint8_t>(dir >> 8),
               static_cast<uint8_t>(i2c ? 0 : f->Indice % 4), static_cast<uint8_t>(f->Esperado),
               static_cast<uint8_t>(f->Esperado >> 8), static_cast<uint8_t>(f->Leido),
               static_cast<uint8_t>(f->Leido >> 8)});
      }
      estado_ = TEstado::Ignora;
      return;
    }
  }
  // Counted only once all of the group's words have taken.
  Progreso();
}

void TPlacaFw::Trama() {
  const TTrama t = ::Trama(orden_.b[6]);
  const uint8_t* f = pend_.data();
  uint8_t x = 0;
  // The XOR covers bytes 3 to the end of the frame and must equal byte 1; byte 0 = 1 closes the
  // block.
  for (uint32_t i = 3; i < t.Largo; ++i) x ^= f[i];
  if (x != f[1]) {
    errores_.push_back("dsPIC frame: XOR " + std::to_string(x) + ", frame says " + std::to_string(f[1]));
    Envia({255, 0});
    estado_ = TEstado::Ignora;
    return;
  }
  if (f[0] == 1) {
    FinBloque();
    return;
  }
  ++grupos_;
  estado_ = TEstado::Trama;
  if (FalloEn(enBloque_)) {
    if (fallo_.Codigo == 1)
      Envia({1, f[t.Direccion], f[t.Direccion + 1], f[t.Direccion + 2], 0, f[6], f[7], f[8], 0, 0, 0});
    else if (fallo_.Codigo == 200)
      Envia({200, f[t.Direccion], f[t.Direccion + 1], 0});
    else
      Envia({fallo_.Codigo, 0});
    estado_ = TEstado::Ignora;
    return;
  }
  // Instructions are 3 bytes each starting at byte 6, low byte first; the row address uses the
  // same layout at Direccion.
  std::vector<uint32_t> ins(t.Instrucciones);
  for (uint32_t i = 0; i < t.Instrucciones; ++i)
    ins[i] = f[6 + 3 * i] | uint32_t{f[7 + 3 * i]} << 8 | uint32_t{f[8 + 3 * i]} << 16;
  const uint32_t dir = f[t.Direccion] | uint32_t{f[t.Direccion + 1]} << 8 | uint32_t{f[t.Direccion + 2]} << 16;
  // A failing row answers with the row address, the instruction's index in the row, and the
  // expected and read values, 3 bytes each.
  if (auto e = chip_.EscribeFila24(orden_.b[6], dir, ins)) {
    Envia({1, f[t.Direccion], f[t.Direccion + 1], f[t.Direccion + 2], static_cast<uint8_t>(e->Indice),
           static_cast<uint8_t>(e->Esperado), static_cast<uint8_t>(e->Esperado >> 8),
           static_cast<uint8_t>(e->Esperado >> 16), static_cast<uint8_t>(e->Leido),
           static_cast<uint8_t>(e->Leido >> 8), static_cast<uint8_t>(e->Leido >> 16)});
    estado_ = TEstado::Ignora;
    return;
  }
  Progreso();
}
