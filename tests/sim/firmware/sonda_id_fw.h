// The simulated firmware programmer's device-ID commands as its firmware
// runs them on the socket's lines.
//
// The board answers '4', '5' and 'C' by doing what its microcontroller
// does: it powers the socket, takes the part into programming mode and
// clocks one family's ID read into whatever sits there, on its own ICSP
// pins (firmware/pines_fw.h), then powers the socket down again. The part
// decodes the bits itself, so a part answers only the read its family
// understands.
//
//   '4'  14-bit ID at 0x2006: Load Configuration (000000) with 0x3FFF,
//        six Increment Address (000110), Read Data from Program Memory
//        (000100), the 14 data bits of its 16-clock frame;
//   '5'  PIC18 DEVID2:DEVID1 at 0x3FFFFE: MOVLW/MOVWF into TBLPTRU, TBLPTRH
//        and TBLPTRL (core instructions, command 0000), then two TBLRD*+
//        (1001), each byte on the last 8 of its 16 clocks;
//   'C'  dsPIC DEVID at 0xFF0000: two SIX NOPs, GOTO 0x100, TBLPAG := 0xFF,
//        W6 := 0, TBLRDL [W6],W0, MOV W0,VISI and REGOUT (0001): VISI on
//        the last 16 of its 24 clocks.
#pragma once

#include <cstdint>

#include "firmware/pines_fw.h"
#include "sim_chip.h"

class TSondaIdFw {
public:
  explicit TSondaIdFw(TChipSim& chip) : pines_(chip) {}

  // The part sits on the second socket's Vpp line: only a command whose Z2
  // byte names that socket reaches it.
  bool EnZocalo2 = false;

  // The ID the board reads for command `letra` ('4', '5' or 'C') with the
  // command's second-socket flag; all ones when nothing answered.
  uint16_t Lee(char letra, bool z2);

  // The board's virtual time; Desde moves it on to a later time another
  // driver of the same lines reached.
  uint64_t AhoraNs() const { return pines_.AhoraNs(); }
  void Desde(uint64_t tNs) { pines_.Desde(tNs); }
  // The socket's pins, for the board's other sequences on the same part.
  TPinesFw& Pines() { return pines_; }

private:
  void Envia(uint32_t valor, int bits) { pines_.Envia(valor, bits); }
  uint32_t Recibe(int bits) { return pines_.Recibe(bits); }
  uint16_t Id14();
  uint16_t Id18();
  uint16_t IdDsPic();

  TPinesFw pines_;
};
