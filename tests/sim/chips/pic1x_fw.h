// The simulated 12-bit and 14-bit parts as the chip in the simulated
// firmware programmer's socket: the board's block reads and writes run on
// the part model's own memories (stuck bits included), and the bulk erase
// "8" erases what the part's erase reaches, saving and restoring the
// calibration values the way the board's firmware does, with its replies.
// The ID commands clock the board's ID reads into the part model itself
// (firmware/sonda_id_fw.h).
#pragma once

#include <functional>

#include "firmware/chip_fw.h"
#include "firmware/sonda_id_fw.h"
#include "pic1x_10f.h"
#include "pic1x_flash14.h"

// A memory area given by functions.
class TMemoriaFuncFw final : public TMemoriaFw {
public:
  std::size_t N = 0;
  uint16_t Blanco = 0x3FFF;
  std::function<uint16_t(uint32_t)> FLee;
  std::function<void(uint32_t, uint16_t)> FPrograma;
  std::size_t Tam() const override { return N; }
  uint16_t Lee(uint32_t c) const override { return c < N ? FLee(c) : Blanco; }
  void Programa(uint32_t c, uint16_t v) override {
    if (c < N) FPrograma(c, v);
  }
  void Borra() override {}
};

// The board's firmware on a 14-bit part: every command runs as the ICSP
// sequence the board's microcontroller clocks into the part (the pins of
// firmware/pines_fw.h), and the part model decides what it makes of it:
//   '1' read: programming mode on the socket byte 5 names; with byte 7 set,
//       Load Configuration (0x3FFF) and byte 4 increments first; then per
//       word the read command of byte 6 (4 program, 5 data), the word,
//       Increment Address;
//   '6' write (flags in byte 5: 1 socket 2, 2 end command 23 with begin
//       command 24, or 8 when the area ends at 0x2007 (flag 0x10), 4 end
//       command 14, 8 Load Configuration and byte 4 increments first, 0x20
//       begin command 24; byte 6 the read command, whose area gives the
//       load command, 3 for data memory, else 2; byte 7 the wait after the
//       begin command in ms): a word equal to the blank value of the second
//       packet is stepped over; any other word is loaded, begun, waited
//       for, ended, read back and compared (configuration space is waited
//       at least 10 ms, the longest a part of these families needs there);
//   '8' erase by type (byte 2): 1 reads OSCCAL (last word of the page named
//       by byte 5) and the configuration word, bulk-erases program, data and
//       configuration memory and, for the user's erase (byte 6 = 3), writes
//       both back; 2 the same bulk erase and, with byte 3 set, the
//       calibration words byte 4 increments into configuration space; 3
//       chip erase (command 31 ended by 23); 4 chip erase (command 9 after
//       Load Configuration 0x2000); 0 the code-protect sequence (the
//       configuration word programmed to 0, then erased through the setup
//       commands 1, 7, 8). The last reply byte is the type run; a type the
//       board does not know for these parts runs nothing and answers 0.
// A part on the socket the command does not name never sees Vpp: it reads
// as the board's pull-up (all ones) and takes nothing.
class TChipFwPic14 final : public TChipMemoriasFw {
public:
  explicit TChipFwPic14(TPic14Sim& pic);
  uint16_t IdDispositivo(char letra, bool z2) override;
  TBloqueFw Bloque(const TOrdenFw& orden) override;
  std::optional<TFalloEscrituraFw> Escribe(const TOrdenFw& orden, uint32_t indice,
                                           uint16_t palabra) override;
  std::vector<uint8_t> Borra(const TOrdenFw& orden) override;
  void Termina() override;
  std::vector<std::string> TomaFaltas() override;
  TPic14Sim& Pic;
  bool EnZocalo2 = false;

private:
  void Entra(bool z2);
  void Comando(uint8_t c);
  void Dato(uint16_t v);
  uint16_t Lee();
  void Incrementa(uint32_t n);
  void BorraTodo(bool z2);

  TSondaIdFw sonda_;
  TPinesFw& pines_;
  TMemoriaPlanaFw leido_{0, 0x3FFF, false};  // the block of the last read
  bool escribiendo_ = false;                 // a '6' block is running
  std::array<uint8_t, 8> ordenEscrita_{};
  uint32_t pos_ = 0;                         // word the part's counter is at
  std::size_t vistas_ = 0;                   // violations of the part already taken
};

class TChipFwPic10F final : public TChipMemoriasFw {
public:
  explicit TChipFwPic10F(TPic10FSim& pic);
  uint16_t IdDispositivo(char letra, bool z2) override { return sonda_.Lee(letra, z2); }
  TBloqueFw Bloque(const TOrdenFw& orden) override;
  std::vector<uint8_t> Borra(const TOrdenFw& orden) override;
  TPic10FSim& Pic;

private:
  TMemoriaFuncFw prog_, id_, config_;
  TSondaIdFw sonda_;
};
