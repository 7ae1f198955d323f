#include "firmware/pines_fw.h"

namespace {

constexpr uint64_t MedioBitNs = 500;
constexpr uint64_t EntreTramasNs = 2'000;
constexpr uint64_t EstabilizaNs = 100'000;  // after Vdd, after Vpp
constexpr uint64_t ApagadoNs = 1'000'000;   // the socket unpowered before the next command

}  // namespace

void TPinesFw::Pasa(uint64_t ns) {
  chip_.Lineas(t_, l_);
  t_ += ns;
}

void TPinesFw::Entra(bool vpp) {
  l_ = TLineasSim{};
  l_.Mclr = true;  // MCLR is the Vpp pin here: no separate reset line
  Pasa(EstabilizaNs);
  l_.Vdd = true;
  Pasa(EstabilizaNs);
  l_.Vpp = vpp;
  Pasa(EstabilizaNs);
}

void TPinesFw::Sale() {
  l_.Vpp = false;
  Pasa(EstabilizaNs);
  l_.Vdd = false;
  l_.Clock = false;
  l_.DatoHost = false;
  Pasa(ApagadoNs);
}

void TPinesFw::Envia(uint32_t valor, int bits) {
  for (int i = 0; i < bits; ++i) {
    l_.Clock = true;
    Pasa(MedioBitNs);
    l_.DatoHost = ((valor >> i) & 1u) != 0;
    Pasa(MedioBitNs);
    l_.Clock = false;
    Pasa(MedioBitNs);
  }
  Pasa(EntreTramasNs);
}

uint32_t TPinesFw::Recibe(int bits) {
  // The board's PGD pin turns input; its pull-up holds the line high.
  l_.DatoHost = true;
  Pasa(MedioBitNs);
  uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    l_.Clock = true;
    Pasa(MedioBitNs);
    const auto d = chip_.Dato();
    if (!d || *d) v |= 1u << i;
    l_.Clock = false;
    Pasa(MedioBitNs);
  }
  Pasa(EntreTramasNs);
  return v;
}
