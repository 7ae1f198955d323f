// The simulated firmware programmer's ICSP pins as its microcontroller
// drives them: supply, programming voltage, PGC and PGD of the socket, in
// the board's own virtual time, into one of the pin-level part models
// (pic1x_*, pic18_sim, dspic30_sim, eeprom24_sim), which decodes the bits
// itself.
//
// Entering programming mode: Vdd first, then MCLR to the programming
// voltage with PGC and PGD low. Bits go out least significant first: PGC
// rises, PGD takes the bit half a bit later, PGC falls half a bit after
// that (the part latches on the fall); frames are 2 us apart. PGD has a
// pull-up on the board: a part that never drives it reads as all ones.
#pragma once

#include <cstdint>

#include "sim_chip.h"

class TPinesFw {
public:
  explicit TPinesFw(TChipSim& chip) : chip_(chip) {}

  // Powers the socket and raises Vpp (on this part's Vpp line only when
  // `vpp`: a command for the other socket leaves this one unprogrammed).
  void Entra(bool vpp);
  // Vpp off, then Vdd off and every line low; the socket stays unpowered
  // for a while, as between two commands.
  void Sale();
  bool Dentro() const { return l_.Vdd; }
  void Envia(uint32_t valor, int bits);
  uint32_t Recibe(int bits);
  void Espera(uint64_t ns) { Pasa(ns); }

  // The board's virtual time; Desde moves it on to a later time another
  // driver of the same lines reached.
  uint64_t AhoraNs() const { return t_; }
  void Desde(uint64_t tNs) {
    if (tNs > t_) t_ = tNs;
  }

private:
  void Pasa(uint64_t ns);

  TChipSim& chip_;
  TLineasSim l_{};
  uint64_t t_ = 0;
};
