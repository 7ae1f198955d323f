/*
 * Word-level programming for cores 12, 14, 17 and 18, built on the serial layer: each routine
 * frames commands and data with SendCommand, SendBits and ReceiveBits and branches on
 * DeviceParameters' CoreType and EraseType. Program words go through ProgramWord's
 * retry-then-extra-pulse loop, and the code and ID images go out in BlockSize chunks through
 * WriteBlock and WriteBlockOf. Data EEPROM bytes use SetDataAddress, LoadDataByte and
 * ReadDataByte, and configuration uses WriteConfiguration, which reads ConfigWords after
 * BuildConfiguration. On PIC18 parts the EEPROM and configuration steps run as core instructions
 * sent through CoreInstruction. The block, word, data-byte and configuration writers read back and
 * return false on a mismatch.
 */
#include <algorithm>
#include <vector>

#include "ts_clock.h"
#include "ts_devdb.h"
#include "ts_device.h"
#include "ts_images.h"
#include "ts_options.h"
#include "ts_serial.h"

namespace {

const TDeviceParameters& D() { return DeviceParameters; }
bool Core18() { return D().CoreType == 18; }

// The longest a PIC18 data EEPROM write may keep WR set before we give up:
// well above any part's write time, so only a missing or broken chip ends here.
constexpr int64_t EepromWriteLimitNs = 100'000'000;

// Each 16-bit reply carries one byte in its top eight bits, and command 9 moves the pointer on by
// one byte, so two reads make a word: a=0x3400 and b=0x1200 give 0x0034+0x1200=0x1234. holdFirst
// sends the first command with SendCommandHold.
uint16_t ReadTableWord(bool holdFirst) {
  if (holdFirst)
    SendCommandHold(9);
  else
    SendCommand(9);
  const uint16_t a = ReceiveBits(16);
  SendCommand(9);
  const uint16_t b = ReceiveBits(16);
  return static_cast<uint16_t>((a >> 8) + (b & 0xFF00));
}

// One of the block images: the entry at index, empty beyond its end.
uint32_t Entry(const uint32_t* image, int size, int index) {
  return index >= 0 && index < size ? image[index] : EmptyEntry;
}

// Fills BlockSize entries from word index start, with EmptyEntry past the image's end. The chip
// address counts bytes, two to a word, so ID word 3 goes to 0x200006.
bool WriteBlock(const uint32_t* image, int size, int start, uint32_t base) {
  std::vector<uint32_t> block(static_cast<size_t>(std::max(D().BlockSize, 0)));
  for (size_t k = 0; k < block.size(); ++k) block[k] = Entry(image, size, start + static_cast<int>(k));
  return WriteBlockOf(block.data(), base + 2 * static_cast<uint32_t>(start), true);
}

}  // namespace

// An all-empty block touches nothing and counts as written. Otherwise the words are loaded from
// address on, with empty cells sent as 0xFFFF; the last uses command 15 instead of 13 to start the
// write, and the held NOP gives the write its time. The block is then read back from the same
// address, and with compareEmpty false the empty cells are not compared.
bool WriteBlockOf(const uint32_t* block, uint32_t address, bool compareEmpty) {
  const int n = D().BlockSize;
  bool any = false;
  for (int k = 0; k < n; ++k) any = any || block[k] != EmptyEntry;
  if (!any) return true;
  SetTablePointer(address);
  for (int k = 0; k < n; ++k) {
    const uint32_t e = block[k];
    SendCommandData(k == n - 1 ? 15 : 13, e == EmptyEntry ? 0xFFFF : e & 0xFFFF);
  }
  SendCommandHold(0);
  SendBits(16, 0);
  SetTablePointer(address);
  for (int k = 0; k < n; ++k) {
    const uint16_t read = ReadWord();
    if ((compareEmpty || block[k] != EmptyEntry) && read != (block[k] & 0xFFFF)) return false;
  }
  return true;
}

// The erased value is all ones over the core's word width: 12 bits for core 12, 14 for core 14 and
// 16 for the rest.
uint32_t BlankWord() { return D().CoreType == 12 ? 0xFFF : D().CoreType == 14 ? 0x3FFF : 0xFFFF; }

// Parity parts, where the MPEEN_ON option exists and is enabled, use 18-bit frames where others
// use 16.
bool MemoryParity() {
  const TOptionItem* item = FindOptionItem("MPEEN_ON");
  return item && item->Enabled;
}

void CoreInstruction(uint16_t instruction) { SendCommandData(0, instruction); }

// The 16-bit data is 0x3FFF shifted left by one, framed the way PulseWord frames data.
void LoadConfiguration() {
  SendCommand(0);
  if (MemoryParity())
    SendBits(18, 0x1FFFD);
  else
    SendBits(16, 0x7FFE);
}

// For cores 12 and 14 the data sits above a start bit, hence the shift right by one. Any core
// other than 12, 14, 17 and 18 reads 0.
uint16_t ReadWord() {
  switch (D().CoreType) {
    case 18: return ReadTableWord(false);
    case 17: SendCommand(4); return ReceiveBits(16);
    case 12:
    case 14: SendCommand(4); return static_cast<uint16_t>((ReceiveBits(MemoryParity() ? 18 : 16) >> 1) & 0x3FFF);
    default: return 0;
  }
}

// Load data (command 2), then one programming pulse (command 8) held for ProgTime microseconds;
// erase types 0 and 2 also send command 14 to end the pulse.
void PulseWord(uint32_t w) {
  SendCommand(2);
  if (D().CoreType == 17)
    SendBits(16, w & 0xFFFF);
  else if (MemoryParity())
    SendBits(18, AddParity(w & 0x3FFF) * 2);
  else
    SendBits(16, (w & 0x3FFF) * 2);
  SendCommand(8);
  DelayMicroseconds(D().ProgTime);
  if (D().EraseType == 0 || D().EraseType == 2) SendCommand(14);
}

// Pulses until the read-back matches, at most ProgCount times (false at once when ProgCount is
// below 1). It then gives tries×ProgMult extra pulses: a word that took 3 tries with ProgMult 3
// gets 9 more before the final verify.
bool ProgramWord(uint32_t w) {
  w &= BlankWord();  // a word wider than the core could never verify
  int tries = 0;
  for (int i = 1;; ++i) {
    if (i > D().ProgCount) return false;
    tries = i;
    if (Core18()) {
      SendCommand(12);
      SendBits(16, w);
      SendCommandHold(9);
      const uint16_t c = ReceiveBits(16);
      SendCommand(10);
      const uint16_t b = ReceiveBits(16);
      if (static_cast<uint32_t>((c >> 8) + (b & 0xFF00)) == w) break;
    } else {
      PulseWord(w);
      if (ReadWord() == w) break;
    }
  }
  if (D().ProgMult == 0) return true;
  const int64_t extra = static_cast<int64_t>(tries) * D().ProgMult;
  for (int64_t k = 0; k < extra; ++k) {
    if (Core18()) {
      SendCommandHold(12);
      SendBits(16, w);
    } else {
      PulseWord(w);
    }
  }
  if (Core18()) return ReadTableWord(true) == w;
  return ReadWord() == w;
}

// The read-back runs only when the load succeeded.
bool ProgramDataByte(uint8_t v) { return LoadDataByte(v) && ReadDataByte() == v; }

// Cores other than 18 load with command 3, the byte shifted left by one, and one timed pulse. They
// report success without reading, which leaves the check to ProgramDataByte.
bool LoadDataByte(uint8_t v) {
  if (Core18()) {
    CoreInstruction(static_cast<uint16_t>(0x0E00 | v));  // MOVLW v
    CoreInstruction(0x6EA8);                             // MOVWF EEDATA
    CoreInstruction(0x84A6);                             // BSF EECON1, WREN
    CoreInstruction(0x0E55);
    CoreInstruction(0x6EA7);  // 0x55 to EECON2
    CoreInstruction(0x0EAA);
    CoreInstruction(0x6EA7);  // 0xAA to EECON2
    CoreInstruction(0x82A6);  // BSF EECON1, WR
    // Poll WR (bit 1 of EECON1, bit 9 of what comes back), bounded in time:
    // with no chip the line reads all ones and WR would never clear.
    const int64_t deadline = Clock().NowNs() + EepromWriteLimitNs;
    bool done = false;
    do {
      CoreInstruction(0x50A6);  // MOVF EECON1, W
      CoreInstruction(0x6EF5);  // MOVWF TABLAT
      SendCommand(2);
      done = (ReceiveBits(16) & 0x0200) == 0;
    } while (!done && Clock().NowNs() < deadline);
    // WREN is cleared even after a timeout, and done then carries the failure to the caller.
    CoreInstruction(0x94A6);  // BCF EECON1, WREN
    return done;
  }
  SendCommand(3);
  SendBits(16, static_cast<uint32_t>(v) * 2);
  SendCommand(8);
  DelayMicroseconds(D().ProgTime);
  return true;
}

// PIC18 copies EEDATA to TABLAT and shifts it out with command 2, the byte arriving in the top
// eight bits. Other cores return bits 1 to 8 of command 5's reply.
uint8_t ReadDataByte() {
  if (Core18()) {
    CoreInstruction(0x80A6);  // BSF EECON1, RD
    CoreInstruction(0x50A8);  // MOVF EEDATA, W
    CoreInstruction(0x6EF5);  // MOVWF TABLAT
    SendCommand(2);
    return static_cast<uint8_t>(ReceiveBits(16) >> 8);
  }
  SendCommand(5);
  return static_cast<uint8_t>((ReceiveBits(16) >> 1) & 0xFF);
}

// Example: i=0x1A5 with DataSize 512 puts 0xA5 in EEADR and 0x01 in EEADRH; at 256 bytes or fewer
// only the low byte is set.
void SetDataAddress(int i) {
  CoreInstruction(static_cast<uint16_t>(0x0E00 | (i & 0xFF)));
  CoreInstruction(0x6EA9);  // MOVWF EEADR
  if (D().DataSize > 256) {
    CoreInstruction(static_cast<uint16_t>(0x0E00 | ((i >> 8) & 0xFF)));
    CoreInstruction(0x6EAA);  // MOVWF EEADRH
  }
}

// Core 14 reaches the configuration word seven increments past LoadConfiguration; other cores use
// the address already set. Erase type 0 gets 100 pulses, types 1 and 5 one pulse with no end
// command, type 2 one pulse ended by command 14, and any other type none. Only a failed re-entry
// on core 12 returns false.
bool ProgramConfigWord(uint32_t w) {
  switch (D().CoreType) {
    case 12:
      // Re-entering programming mode puts the address on the configuration word.
      ExitProgramMode();
      if (!EnterProgramMode()) return false;
      break;
    case 14:
      LoadConfiguration();
      for (int i = 0; i < 7; ++i) SendCommand(6);
      break;
    default: break;
  }
  SendCommand(2);
  if (MemoryParity())
    SendBits(18, AddParity(w & 0x3FFF) * 2);
  else
    SendBits(16, (w * 2) & 0xFFFF);
  switch (D().EraseType) {
    case 0:
      for (int i = 0; i < 100; ++i) {
        SendCommand(8);
        DelayMicroseconds(D().ProgTime);
        SendCommand(14);
      }
      break;
    case 1:
    case 5:
      SendCommand(8);
      DelayMicroseconds(D().ProgTime);
      break;
    case 2:
      SendCommand(8);
      DelayMicroseconds(D().ProgTime);
      SendCommand(14);
      break;
    default: break;
  }
  return true;
}

uint32_t ReadConfiguration() {
  switch (D().CoreType) {
    case 12:
      ExitProgramMode();
      if (!EnterProgramMode()) return EmptyEntry;
      return ReadWord();
    case 14:
      LoadConfiguration();
      for (int i = 0; i < 7; ++i) SendCommand(6);
      return ReadWord();
    // Core 17 keeps the word as two halves at 0xFE00 and 0xFE08 and takes the low byte of each:
    // a=0x12AB and b=0x34CD give 0xCDAB.
    case 17: {
      SendCommand(10);
      SendBits(16, 0xFE00);
      const uint32_t a = ReadWord();
      SendCommand(10);
      SendBits(16, 0xFE08);
      const uint32_t b = ReadWord();
      return ((b << 8) & 0xFFFF) | (a & 0xFF);
    }
    // Also refreshes every one of the ConfigSize entries of ConfigWords from the chip.
    case 18:
      SetTablePointer(0x300000);
      for (int i = 0; i < D().ConfigSize; ++i) ConfigWords[i] = ReadWord();
      return ConfigWords[0];
    default: return 0;
  }
}

bool WriteConfiguration() {
  BuildConfiguration();
  const TDeviceParameters& d = D();
  if (d.CoreType == 12 || d.CoreType == 14 || d.CoreType == 17) {
    uint32_t w = ConfigWords[0];
    if (w == EmptyEntry) return true;  // nothing to write
    const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[0]);
    if (d.EraseType == 5) {
      // The bits outside the mask are the part's own calibration: keep the
      // chip's values, whatever the image says.
      const uint32_t chip = ReadConfiguration();
      // Example on core 14: w=0x3FF4, mask=0x00FF and chip=0x2A88 give 0x00F4 | 0x2A00 = 0x2AF4.
      w = (w & mask) | (chip & ~mask & BlankWord());
    }
    uint32_t read = 0;
    // Each bit has its own address from 0xFE00 on: a 0 bit of w is programmed as 0, a 1 bit is
    // left as it is, and command 6 steps to the next address.
    if (d.CoreType == 17) {
      SendCommand(10);
      SendBits(16, 0xFE00);
      for (int bit = 0; bit < 16; ++bit) {
        if (((w >> bit) & 1) == 0 && !ProgramConfigWord(0)) return false;
        SendCommand(6);
      }
      read = ReadConfiguration();
    } else {
      if (!ProgramConfigWord(w)) return false;
      read = ReadWord();
    }
    return (read & mask) == (w & mask);
  }
  if (d.CoreType != 18) return false;
  // A nonzero erase type first writes 0 at 0x3C0006, then sets EEPGD and CFGS in EECON1 so that
  // the table writes reach configuration space.
  if (d.EraseType != 0) {
    SetTablePointer(0x3C0006);
    SendCommandData(12, 0);
    CoreInstruction(0x8EA6);  // BSF EECON1, EEPGD
    CoreInstruction(0x8CA6);  // BSF EECON1, CFGS
  }
  SetTablePointer(0x300000);
  bool pointerBehind = false;  // an empty word was skipped
  for (int i = 0; i < d.ConfigSize; ++i) {
    const uint32_t w = ConfigWords[i];
    if (w == EmptyEntry) {
      pointerBehind = true;
      continue;
    }
    // A written word's two reads move the pointer on two bytes and a skipped word does not, so the
    // next written word re-aims the pointer at 0x300000 + 2i.
    if (pointerBehind) SetTablePointer(0x300000 + 2 * static_cast<uint32_t>(i));
    pointerBehind = false;
    uint32_t lo = 0;
    // The bytes are written one at a time. The low byte goes to the even address, command 9 reads
    // it back and moves to the odd address, and the same word written again reaches the high byte,
    // which the read after the branch fetches.
    if (d.EraseType != 0) {
      SendCommandData(15, w & 0xFFFF);
      SendCommandHold(0);
      SendBits(16, 0);
      SendCommand(9);
      lo = ReceiveBits(16) >> 8;
      SendCommandData(15, w & 0xFFFF);
      SendCommandHold(0);
      SendBits(16, 0);
    } else {
      // Erase type 0 sends (ProgMult+1)×ProgCount pulses with no read in between: ProgMult 3 and
      // ProgCount 25 give 100.
      const int64_t pulses = static_cast<int64_t>(d.ProgMult + 1) * d.ProgCount;
      for (int64_t k = 0; k < pulses; ++k) {
        SendCommandHold(12);
        SendBits(16, w & 0xFFFF);
      }
      SendCommandHold(9);
      lo = ReceiveBits(16) >> 8;
    }
    SendCommand(9);
    const uint32_t hi = ReceiveBits(16);
    const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[i]);
    // Only the bits set in ConfigMask[i] are compared.
    if (((lo + (hi & 0xFF00)) & mask) != (w & mask)) return false;
  }
  return true;
}

// start is a word index into the 65536-entry code image, written at byte address 2×start.
bool WriteCodeBlock(int start) { return WriteBlock(CodeImage, 65536, start, 0); }

// The ID image is 8 words placed from 0x200000.
bool WriteIDBlock(int start) { return WriteBlock(IDImage, 8, start, 0x200000); }
