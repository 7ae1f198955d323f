/*
 * Runs the programmer board's firmware for 12-bit and 14-bit parts: each host command becomes
 * 6-bit commands, 16-clock data frames and waits clocked through the pins into the part model.
 * TChipFwSerie holds what both families share: entering and leaving programming mode, block reads,
 * the counter position pos_ during a block write, and collecting the part's violations.
 * TChipFwPic14 and TChipFwPic10F build their read, write and erase commands on top of it. A block
 * write keeps programming mode open across the consecutive words of one order, so the read, erase
 * and ID paths call Termina first to close it.
 */
#include "pic1x_fw.h"

#include <algorithm>
#include <utility>

namespace {

// Nanoseconds per millisecond.
constexpr uint64_t Ms = 1'000'000;
// The wait the board gives a 14-bit write in configuration space, whatever
// the command says: the longest any part of these families needs there.
constexpr uint64_t EsperaConfigNs = 10 * Ms;
// The programming time the board gives a 12-bit word ('M' carries none).
constexpr uint64_t Programa10FNs = 2 * Ms;

// Appends the low byte, the high byte and their XOR. For example, 0x3412 gives 0x12, 0x34, 0x26.
void Palabra(std::vector<uint8_t>& r, uint16_t v) {
  const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
  r.insert(r.end(), {lo, hi, static_cast<uint8_t>(lo ^ hi)});
}

}  // namespace

// --- the serial programming interface -------------------------------------------------

TChipFwSerie::TChipFwSerie(TPic1xSerieSim& pic, std::string nombre, char letraId)
    : serie_(pic), nombre_(std::move(nombre)), letraId_(letraId), sonda_(pic), pines_(sonda_.Pines()) {
  for (auto& a : Areas) a = nullptr;
}

// Closes any open write and passes the socket setting to the probe before reading.
uint16_t TChipFwSerie::IdDispositivo(char letra, bool z2) {
  Termina();
  sonda_.EnZocalo2 = EnZocalo2;
  const std::size_t antes = serie_.Violaciones.size();
  const uint16_t id = sonda_.Lee(letra, z2);
  // Identification clocks every family's read into the socket: what the
  // part makes of the others' is no fault of the board's.
  if (letra != letraId_ && vistas_ == antes) vistas_ = serie_.Violaciones.size();
  return id;
}

std::vector<std::string> TChipFwSerie::TomaFaltas() {
  std::vector<std::string> r;
  // Returns only the violations added since the last call, each prefixed with the part name.
  for (std::size_t i = vistas_; i < serie_.Violaciones.size(); ++i)
    r.push_back(nombre_ + " " + serie_.Violaciones[i]);
  vistas_ = serie_.Violaciones.size();
  return r;
}

void TChipFwSerie::Entra(bool z2) {
  Sale();
  // The part sees programming mode only when the named socket matches the one it sits in.
  pines_.Entra(z2 == EnZocalo2);
}

void TChipFwSerie::Sale() {
  if (pines_.Dentro()) pines_.Sale();
}

void TChipFwSerie::Comando(uint8_t c) { pines_.Envia(c, 6); }

// The 14-bit word sits in bits 1-14 of the 16-clock frame, so 0x3FFF is sent as 0x7FFE.
void TChipFwSerie::Dato(uint16_t v) { pines_.Envia(uint32_t{v & 0x3FFFu} << 1, 16); }

uint16_t TChipFwSerie::Lee() { return static_cast<uint16_t>((pines_.Recibe(16) >> 1) & 0x3FFF); }

void TChipFwSerie::Incrementa(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) Comando(6);
}

void TChipFwSerie::Espera(uint64_t ns) { pines_.Espera(ns); }

void TChipFwSerie::Termina() {
  Sale();
  escribiendo_ = false;
}

bool TChipFwSerie::NuevoBloque(const TOrdenFw& o, uint32_t i) {
  // The open block continues only for the same order bytes at or after the counter. A word behind
  // the counter, say 3 after 5, restarts the block from entry.
  if (escribiendo_ && ordenEscrita_ == o.b && i >= pos_) return false;
  Termina();
  escribiendo_ = true;
  ordenEscrita_ = o.b;
  pos_ = 0;
  return true;
}

// The returned block points into leido_, which the next read overwrites.
TBloqueFw TChipFwSerie::LeeBloque(uint32_t n, uint8_t lectura) {
  leido_.Celdas.assign(n, 0);
  for (uint32_t i = 0; i < n; ++i) {
    Comando(lectura);
    leido_.Celdas[i] = Lee();
    Comando(6);
  }
  Sale();
  return {&leido_, 0, n};
}

void TChipFwSerie::Hasta(uint32_t i) {
  // Skipped groups are blank: the counter steps over them.
  Incrementa(i - pos_);
  pos_ = i;
}

// --- 14-bit parts -----------------------------------------------------------------------

TBloqueFw TChipFwPic14::Bloque(const TOrdenFw& o) {
  // Count 0 means one word.
  const uint32_t n = uint32_t{o.Cuenta()} + 1;
  if (o.Letra() == '6') return {nullptr, 0, n};
  if (o.Letra() != '1') return {};
  Termina();
  Entra(o.b[5] != 0);
  // With byte 7 set, byte 4 = 7 leaves the counter at 0x2007 before reading.
  if (o.b[7]) {
    Comando(0);
    Dato(0x3FFF);
    Incrementa(o.b[4]);
  }
  return LeeBloque(n, o.b[6]);
}

std::optional<TFalloEscrituraFw> TChipFwPic14::Escribe(const TOrdenFw& o, uint32_t i, uint16_t palabra) {
  const uint8_t flags = o.b[5];
  if (NuevoBloque(o, i)) {
    Entra((flags & 1) != 0);
    if (flags & 8) {
      Comando(0);
      Dato(0x3FFF);
      Incrementa(o.b[4]);
    }
  }
  Hasta(i);
  // The counter moves past word i on both paths, so pos_ is i + 1 either way.
  ++pos_;
  if (palabra == o.Blanco()) {
    Comando(6);
    return std::nullopt;
  }
  const uint8_t lectura = o.b[6];
  const bool datos = lectura == 5;
  Comando(datos ? 3 : 2);
  Dato(palabra);
  // Flag 2 selects command 24, or 8 when 0x10 is set. Without flag 2, the command is 8, or 24 when
  // 0x20 is set.
  const uint8_t inicio = (flags & 2) ? ((flags & 0x10) ? 8 : 24) : ((flags & 0x20) ? 24 : 8);
  Comando(inicio);
  uint64_t espera = uint64_t{o.b[7]} * Ms;
  if (flags & 8) espera = std::max(espera, EsperaConfigNs);
  Espera(espera);
  // With neither flag 2 nor flag 4 set, no end command is sent.
  if (flags & 2) Comando(23);
  else if (flags & 4) Comando(14);
  Comando(lectura);
  const uint16_t leido = Lee();
  Comando(6);
  // Data EEPROM words compare on their low byte only.
  const uint16_t mascara = datos ? 0x00FF : 0x3FFF;
  if ((leido & mascara) != (palabra & mascara)) return TFalloEscrituraFw{i, palabra, leido};
  return std::nullopt;
}

void TChipFwPic14::BorraTodo(bool z2) {
  // Three fresh entries, each followed by a 10 ms wait: command 9 after a command 2 load of
  // 0x2000, command 11 after a data load, and command 9 from configuration space.
  for (const auto& [carga, borra] : {std::pair{2, 9}, {3, 11}, {0, 9}}) {
    Entra(z2);
    Comando(static_cast<uint8_t>(carga));
    Dato(carga == 2 ? 0x2000 : 0x3FFF);
    Comando(static_cast<uint8_t>(borra));
    Espera(10 * Ms);
  }
}

std::vector<uint8_t> TChipFwPic14::Borra(const TOrdenFw& o) {
  Termina();
  const uint8_t tipo = o.b[2], conCal = o.b[3], incrementos = o.b[4], accion = o.b[6];
  const bool z2 = o.b[7] != 0;
  // Every step below starts from programming mode on the socket byte 7 names.
  auto entra = [&] { Entra(z2); };
  std::vector<uint8_t> r;
  switch (tipo) {
    case 1: {
      // OSCCAL in the last word of the page byte 5 names, the band-gap bits
      // in the configuration word: both read before the erase.
      const uint16_t dirOsc = static_cast<uint16_t>(o.b[5] << 8 | 0xFF);
      entra();
      Incrementa(dirOsc);
      Comando(4);
      const uint16_t osc = Lee();
      entra();
      Comando(0);
      Dato(0x3FFF);
      Incrementa(7);
      Comando(4);
      const uint16_t cfg = Lee();
      // The reply starts with OSCCAL and the configuration word as two 3-byte triples.
      Palabra(r, osc);
      Palabra(r, cfg);
      BorraTodo(z2);
      // Each write-back adds 1 to the reply when it read back correctly, else 0.
      if (accion == 3) {
        entra();
        Incrementa(dirOsc);
        Comando(2);
        Dato(osc);
        Comando(8);
        Espera(3 * Ms);
        Comando(4);
        r.push_back(Lee() == osc ? 1 : 0);
        entra();
        Comando(0);
        Dato(0x3FFF);
        Incrementa(7);
        Comando(2);
        // Keeps only the saved bits 12-13; the other configuration bits are written as ones.
        Dato(static_cast<uint16_t>(0x0FFF | (cfg & 0x3000)));
        Comando(8);
        Espera(3 * Ms);
        Comando(4);
        r.push_back((Lee() & 0x3000) == (cfg & 0x3000) ? 1 : 0);
      }
      break;
    }
    case 2:
      BorraTodo(z2);
      if (conCal) {
        entra();
        Comando(0);
        Dato(0x3FFF);
        Incrementa(incrementos);
        Comando(9);
        Espera(10 * Ms);
      }
      break;
    case 3:
      entra();
      Comando(0);
      Dato(0x3FFF);
      Comando(31);
      Espera(20 * Ms);
      Comando(23);
      break;
    case 4:
      entra();
      Comando(0);
      Dato(0x2000);
      Comando(9);
      Espera(30 * Ms);
      break;
    // Pass 0 programs the configuration word to 0. Passes 1 and 2 run 1, 7, 8 at 0x2007, waiting
    // 10 ms and then 20 ms.
    case 0:
      for (int pasada = 0; pasada < 3; ++pasada) {
        entra();
        Comando(0);
        Dato(0x3FFF);
        Incrementa(7);
        if (pasada == 0) {
          Comando(2);
          Dato(0x0000);
          Comando(8);
          Espera(20 * Ms);
        } else {
          for (uint8_t c : {1, 7, 8}) Comando(c);
          Espera((pasada == 1 ? 10 : 20) * Ms);
          Comando(1);
          Comando(7);
        }
      }
      break;
    // An unknown type erases nothing and replies 0, 0, 0.
    default:
      r.insert(r.end(), {0, 0, 0});
      return r;
  }
  Termina();
  // The last reply byte names the type that ran.
  r.insert(r.end(), {0, 0, tipo});
  return r;
}

// --- 12-bit parts -----------------------------------------------------------------------

void TChipFwPic10F::Posiciona(uint8_t modo, uint32_t inicio) {
  // After entry the counter is at the configuration word; one increment
  // takes it to address 0.
  if (modo != 2) Incrementa(inicio + 1);
}

uint16_t TChipFwPic10F::ProgramaYLee(uint16_t palabra) {
  Comando(2);
  Dato(palabra);
  Comando(8);
  Espera(Programa10FNs);
  Comando(14);
  Comando(4);
  return Lee();
}

// For the ID area, byte 4 = 2 starts at 0x200, which is 0x201 increments from the configuration
// word.
TBloqueFw TChipFwPic10F::Bloque(const TOrdenFw& o) {
  const uint32_t n = uint32_t{o.Cuenta()} + 1;
  if (o.Letra() == 'M') return {nullptr, 0, n};
  if (o.Letra() != 'L') return {};
  Termina();
  Entra(o.b[5] != 0);
  const uint8_t modo = o.b[7];
  Posiciona(modo, modo == 1 ? uint32_t{o.b[4]} << 8 : 0);
  return LeeBloque(n, 4);
}

std::optional<TFalloEscrituraFw> TChipFwPic10F::Escribe(const TOrdenFw& o, uint32_t i, uint16_t palabra) {
  if (NuevoBloque(o, i)) {
    Entra(o.b[5] != 0);
    // The start address is byte 6 low and byte 7 high; byte 4 is the area.
    Posiciona(o.b[4], uint32_t{o.b[6]} | uint32_t{o.b[7]} << 8);
  }
  Hasta(i);
  ++pos_;
  if (palabra == 0x0FFF) {
    Comando(6);
    return std::nullopt;
  }
  const uint16_t leido = ProgramaYLee(palabra);
  Comando(6);
  if ((leido & 0x0FFF) != (palabra & 0x0FFF)) return TFalloEscrituraFw{i, palabra, leido};
  return std::nullopt;
}

// Only type 5 is handled; any other type replies 0, 0, 0.
std::vector<uint8_t> TChipFwPic10F::Borra(const TOrdenFw& o) {
  Termina();
  const uint8_t tipo = o.b[2], accion = o.b[6];
  const bool z2 = o.b[7] != 0;
  std::vector<uint8_t> r;
  if (tipo != 5) {
    r.insert(r.end(), {0, 0, 0});
    return r;
  }
  // OSCCAL is the last word of the page byte 5 names; its backup follows
  // the four ID words after it.
  const uint32_t dirOsc = uint32_t{o.b[5]} << 8 | 0xFF;
  Entra(z2);
  // The counter starts one word before address 0, so byte 5 = 1 takes 0x200 steps to reach 0x1FF.
  Incrementa(dirOsc + 1);
  Comando(4);
  const uint16_t osc = Lee();
  // Five more steps pass the four ID words and land on the backup at dirOsc + 5.
  Incrementa(5);
  Comando(4);
  const uint16_t bak = Lee();
  Palabra(r, osc);
  Palabra(r, bak);
  // The erase from the ID region reaches everything, the backup included.
  Entra(z2);
  // dirOsc + 2 steps land on the first ID word.
  Incrementa(dirOsc + 2);
  Comando(9);
  Espera(10 * Ms);
  if (accion == 3) {
    Entra(z2);
    Incrementa(dirOsc + 1);
    r.push_back(ProgramaYLee(osc) == osc ? 1 : 0);
  }
  Entra(z2);
  // dirOsc + 6 steps land on the backup word.
  Incrementa(dirOsc + 6);
  r.push_back(ProgramaYLee(bak) == bak ? 1 : 0);
  Termina();
  r.insert(r.end(), {0, 0, tipo});
  return r;
}
