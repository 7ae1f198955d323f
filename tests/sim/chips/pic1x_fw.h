// The simulated 12-bit and 14-bit parts in the simulated firmware
// programmer's socket: the board's firmware runs every command as the
// serial programming sequence it clocks into the part model, stuck bits,
// protection and timing rules included; the ID commands clock the board's
// ID reads (firmware/sonda_id_fw.h).
#pragma once

#include <string>

#include "firmware/chip_fw.h"
#include "firmware/sonda_id_fw.h"
#include "pic1x_10f.h"
#include "pic1x_flash14.h"

// The board's firmware on the serial programming interface of the 12-bit
// and 14-bit parts: programming mode on the socket a command names, 6-bit
// commands and 16-clock data frames clocked into the part model on the
// board's pins (firmware/pines_fw.h), in the board's virtual time. The part
// model decides what it makes of them; what it refused (a wait too short,
// a command it does not know, a write never ended) the board reports.
// A part on the socket a command does not name never sees Vpp: it reads
// as the board's pull-up (all ones) and takes nothing.
class TChipFwSerie : public TChipMemoriasFw {
public:
  // `letraId`: the ID command the part understands ('4'; 0 for none).
  TChipFwSerie(TPic1xSerieSim& pic, std::string nombre, char letraId);
  uint16_t IdDispositivo(char letra, bool z2) override;
  void Termina() override;
  std::vector<std::string> TomaFaltas() override;
  bool EnZocalo2 = false;

protected:
  void Entra(bool z2);
  void Sale();
  void Comando(uint8_t c);
  void Dato(uint16_t v);
  uint16_t Lee();
  void Incrementa(uint32_t n);
  void Espera(uint64_t ns);
  // Word i of the block write `orden`: true when the part is to be taken
  // into programming mode and positioned first (a new block, or words
  // that come back); `pos_` is then 0 at the block's first word.
  bool NuevoBloque(const TOrdenFw& orden, uint32_t i);
  // Steps the counter from word pos_ to word i.
  void Hasta(uint32_t i);
  // Reads n words with the read command from the counter on, then leaves
  // programming mode: the block of a read command.
  TBloqueFw LeeBloque(uint32_t n, uint8_t lectura);

  uint32_t pos_ = 0;                         // word the part's counter is at

private:
  TPic1xSerieSim& serie_;
  std::string nombre_;
  char letraId_;
  TSondaIdFw sonda_;
  TPinesFw& pines_;
  TMemoriaPlanaFw leido_{0, 0x3FFF, false};  // the block of the last read
  bool escribiendo_ = false;  // a block write is running
  std::array<uint8_t, 8> ordenEscrita_{};
  std::size_t vistas_ = 0;    // violations of the part already taken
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
class TChipFwPic14 final : public TChipFwSerie {
public:
  explicit TChipFwPic14(TPic14Sim& pic) : TChipFwSerie(pic, pic.Datos().Nombre, '4'), Pic(pic) {}
  TBloqueFw Bloque(const TOrdenFw& orden) override;
  std::optional<TFalloEscrituraFw> Escribe(const TOrdenFw& orden, uint32_t indice,
                                           uint16_t palabra) override;
  std::vector<uint8_t> Borra(const TOrdenFw& orden) override;
  TPic14Sim& Pic;

private:
  void BorraTodo(bool z2);
};

// The board's firmware on a 12-bit part (10F20x), whose counter starts at
// the configuration word:
//   'L' read (byte 4 the ID start's high byte, byte 5 the socket, byte 7
//       the area: 0 program memory from address 0, 1 the ID words from the
//       ID start, 2 the configuration word): the words read in turn;
//   'M' write (byte 4 the area as above, byte 5 the socket, bytes 6-7 the
//       first address): each word that is not blank (0x0FFF) loaded,
//       programmed for the part's 2 ms, ended, read back and compared;
//   '8' type 5: OSCCAL (the last word of the page byte 5 names) and its
//       backup after the four ID words are read, the whole part erased from
//       the ID region, the backup written back, and for the user's erase
//       (byte 6 = 3) OSCCAL too.
class TChipFwPic10F final : public TChipFwSerie {
public:
  explicit TChipFwPic10F(TPic10FSim& pic) : TChipFwSerie(pic, pic.Datos().Nombre, 0), Pic(pic) {}
  TBloqueFw Bloque(const TOrdenFw& orden) override;
  std::optional<TFalloEscrituraFw> Escribe(const TOrdenFw& orden, uint32_t indice,
                                           uint16_t palabra) override;
  std::vector<uint8_t> Borra(const TOrdenFw& orden) override;
  TPic10FSim& Pic;

private:
  // Programs the loaded word at the counter and reads it back.
  uint16_t ProgramaYLee(uint16_t palabra);
  // Positions the counter on the first word of an 'L' or 'M' area.
  void Posiciona(uint8_t modo, uint32_t inicio);
};
