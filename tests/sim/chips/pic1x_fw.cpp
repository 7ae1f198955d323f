#include "pic1x_fw.h"

#include <algorithm>
#include <utility>

namespace {

void Palabra(std::vector<uint8_t>& r, uint16_t v) {
  const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
  r.insert(r.end(), {lo, hi, static_cast<uint8_t>(lo ^ hi)});
}

}  // namespace

namespace {

constexpr uint64_t Ms = 1'000'000;
// The wait the board gives a write in configuration space, whatever the
// command says: the longest any part of these families needs there.
constexpr uint64_t EsperaConfigNs = 10 * Ms;

}  // namespace

TChipFwPic14::TChipFwPic14(TPic14Sim& pic) : Pic(pic), sonda_(pic), pines_(sonda_.Pines()) {
  for (auto& a : Areas) a = nullptr;
}

uint16_t TChipFwPic14::IdDispositivo(char letra, bool z2) {
  Termina();
  sonda_.EnZocalo2 = EnZocalo2;
  const std::size_t antes = Pic.Violaciones.size();
  const uint16_t id = sonda_.Lee(letra, z2);
  // Identification clocks every family's read into the socket: what a
  // 14-bit part makes of the others' is no fault of the board's.
  if (letra != '4' && vistas_ == antes) vistas_ = Pic.Violaciones.size();
  return id;
}

std::vector<std::string> TChipFwPic14::TomaFaltas() {
  std::vector<std::string> r;
  for (std::size_t i = vistas_; i < Pic.Violaciones.size(); ++i) r.push_back(Pic.Datos().Nombre + " " + Pic.Violaciones[i]);
  vistas_ = Pic.Violaciones.size();
  return r;
}

void TChipFwPic14::Entra(bool z2) {
  if (pines_.Dentro()) pines_.Sale();
  pines_.Entra(z2 == EnZocalo2);
}

void TChipFwPic14::Comando(uint8_t c) { pines_.Envia(c, 6); }

void TChipFwPic14::Dato(uint16_t v) { pines_.Envia(uint32_t{v & 0x3FFFu} << 1, 16); }

uint16_t TChipFwPic14::Lee() { return static_cast<uint16_t>((pines_.Recibe(16) >> 1) & 0x3FFF); }

void TChipFwPic14::Incrementa(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) Comando(6);
}

void TChipFwPic14::Termina() {
  if (pines_.Dentro()) pines_.Sale();
  escribiendo_ = false;
}

TBloqueFw TChipFwPic14::Bloque(const TOrdenFw& o) {
  const uint32_t n = uint32_t{o.Cuenta()} + 1;
  if (o.Letra() == '6') return {nullptr, 0, n};
  if (o.Letra() != '1') return {};
  Termina();
  leido_.Celdas.assign(n, 0x3FFF);
  Entra(o.b[5] != 0);
  if (o.b[7]) {
    Comando(0);
    Dato(0x3FFF);
    Incrementa(o.b[4]);
  }
  for (uint32_t i = 0; i < n; ++i) {
    Comando(o.b[6]);
    leido_.Celdas[i] = Lee();
    Comando(6);
  }
  pines_.Sale();
  return {&leido_, 0, n};
}

std::optional<TFalloEscrituraFw> TChipFwPic14::Escribe(const TOrdenFw& o, uint32_t i, uint16_t palabra) {
  const uint8_t flags = o.b[5];
  if (!escribiendo_ || ordenEscrita_ != o.b || i < pos_) {
    Termina();
    Entra((flags & 1) != 0);
    if (flags & 8) {
      Comando(0);
      Dato(0x3FFF);
      Incrementa(o.b[4]);
    }
    escribiendo_ = true;
    ordenEscrita_ = o.b;
    pos_ = 0;
  }
  // Skipped groups are blank: the counter steps over them.
  Incrementa(i - pos_);
  pos_ = i + 1;
  if (palabra == o.Blanco()) {
    Comando(6);
    return std::nullopt;
  }
  const uint8_t lectura = o.b[6];
  const bool datos = lectura == 5;
  Comando(datos ? 3 : 2);
  Dato(palabra);
  const uint8_t inicio = (flags & 2) ? ((flags & 0x10) ? 8 : 24) : ((flags & 0x20) ? 24 : 8);
  Comando(inicio);
  uint64_t espera = uint64_t{o.b[7]} * Ms;
  if (flags & 8) espera = std::max(espera, EsperaConfigNs);
  pines_.Espera(espera);
  if (flags & 2) Comando(23);
  else if (flags & 4) Comando(14);
  Comando(lectura);
  const uint16_t leido = Lee();
  Comando(6);
  const uint16_t mascara = datos ? 0x00FF : 0x3FFF;
  if ((leido & mascara) != (palabra & mascara)) return TFalloEscrituraFw{i, palabra, leido};
  return std::nullopt;
}

void TChipFwPic14::BorraTodo(bool z2) {
  for (const auto& [carga, borra] : {std::pair{2, 9}, {3, 11}, {0, 9}}) {
    Entra(z2);
    Comando(static_cast<uint8_t>(carga));
    Dato(carga == 2 ? 0x2000 : 0x3FFF);
    Comando(static_cast<uint8_t>(borra));
    pines_.Espera(10 * Ms);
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
      Palabra(r, osc);
      Palabra(r, cfg);
      BorraTodo(z2);
      if (accion == 3) {
        entra();
        Incrementa(dirOsc);
        Comando(2);
        Dato(osc);
        Comando(8);
        pines_.Espera(3 * Ms);
        Comando(4);
        r.push_back(Lee() == osc ? 1 : 0);
        entra();
        Comando(0);
        Dato(0x3FFF);
        Incrementa(7);
        Comando(2);
        Dato(static_cast<uint16_t>(0x0FFF | (cfg & 0x3000)));
        Comando(8);
        pines_.Espera(3 * Ms);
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
        pines_.Espera(10 * Ms);
      }
      break;
    case 3:
      entra();
      Comando(0);
      Dato(0x3FFF);
      Comando(31);
      pines_.Espera(20 * Ms);
      Comando(23);
      break;
    case 4:
      entra();
      Comando(0);
      Dato(0x2000);
      Comando(9);
      pines_.Espera(30 * Ms);
      break;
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
          pines_.Espera(20 * Ms);
        } else {
          for (uint8_t c : {1, 7, 8}) Comando(c);
          pines_.Espera((pasada == 1 ? 10 : 20) * Ms);
          Comando(1);
          Comando(7);
        }
      }
      break;
    default:
      r.insert(r.end(), {0, 0, 0});
      return r;
  }
  Termina();
  r.insert(r.end(), {0, 0, tipo});
  return r;
}

TChipFwPic10F::TChipFwPic10F(TPic10FSim& pic) : Pic(pic), sonda_(pic) {
  const uint16_t usuario = pic.Datos().Usuario;
  prog_.N = usuario;
  prog_.Blanco = id_.Blanco = config_.Blanco = 0x0FFF;
  prog_.FLee = [this](uint32_t c) {
    if (Pic.CeldaProtegida(static_cast<uint16_t>(c))) return uint16_t{0};
    const uint16_t v = Pic.Mem[c];
    if (c != Pic.DirPegado) return v;
    return static_cast<uint16_t>((v & ~Pic.MascaraPegado) | (Pic.ValorPegado & Pic.MascaraPegado));
  };
  prog_.FPrograma = [this](uint32_t c, uint16_t v) {
    if (Pic.AceptaEscritura(static_cast<uint16_t>(c))) Pic.Mem[c] &= v & 0x0FFF;
  };
  id_.N = 5;  // four ID words and the backup OSCCAL
  id_.FLee = [this, usuario](uint32_t c) { return Pic.Mem[usuario + c]; };
  id_.FPrograma = [this, usuario](uint32_t c, uint16_t v) {
    const auto d = static_cast<uint16_t>(usuario + c);
    if (Pic.AceptaEscritura(d)) Pic.Mem[d] &= v & 0x0FFF;
  };
  config_.N = 1;
  config_.FLee = [this](uint32_t) { return Pic.Mem[Pic.Datos().DirConfig]; };
  config_.FPrograma = [this](uint32_t, uint16_t v) { Pic.Mem[Pic.Datos().DirConfig] &= v & 0x0FFF; };
}

TBloqueFw TChipFwPic10F::Bloque(const TOrdenFw& o) {
  const uint32_t n = uint32_t{o.Cuenta()} + 1;
  const uint8_t modo = o.Letra() == 'L' ? o.b[7] : o.b[4];
  if (o.Letra() != 'L' && o.Letra() != 'M') return {};
  TMemoriaFw* m = modo == 0 ? static_cast<TMemoriaFw*>(&prog_)
                            : modo == 1 ? static_cast<TMemoriaFw*>(&id_) : &config_;
  return TBloqueFw{m, 0, n};
}

std::vector<uint8_t> TChipFwPic10F::Borra(const TOrdenFw& o) {
  const uint8_t tipo = o.b[2], accion = o.b[6];
  std::vector<uint8_t> r;
  const uint16_t osc = Pic.Mem[Pic.DirOscCal()], bak = Pic.Mem[Pic.DirBackup()];
  Palabra(r, osc);
  Palabra(r, bak);
  Pic.Mem.assign(Pic.Mem.size(), 0x0FFF);
  if (accion == 3) {
    Pic.Mem[Pic.DirOscCal()] = osc;
    r.push_back(1);
  }
  // The backup copy goes back on every erase.
  Pic.Mem[Pic.DirBackup()] = bak;
  r.push_back(1);
  r.insert(r.end(), {0, 0, tipo});
  return r;
}
