// Every compare of the operations held against a part that differs in one
// cell only: a cell that does not take its write (the read-back after each
// write), a cell that holds something else (Verify) or is not blank (Blank
// Check), each the first and the last cell of its area, and each bit of
// every configuration word; what each erase leaves of a programmed and
// protected part; and a file whose words carry bits the core does not have.
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "ops_fixture.h"
#include "ts_app.h"
#include "ts_hexfile.h"
#include "ts_run.h"

namespace {

const char* const AllDevices[] = {"PIC12C508A", "PIC16C74B", "PIC16C642", "PIC16F84A", "PIC16F877", "PIC16F74",
                                  "PIC12F675",  "PIC17C756A", "PIC18C452", "PIC18F452", "PIC18F242"};

// In the order Program writes them.
enum TArea { AreaCode, AreaData, AreaId, AreaConfig, AreaCount };
const char* const AreaNames[] = {"code", "data", "ID", "configuration"};

struct TCell {
  TArea Area;
  int Index;
};

uint32_t LowestBit(uint32_t mask) { return mask & (~mask + 1); }

class CellTest : public TOperationTest {
protected:
  void SetUp() override {
    TOperationTest::SetUp();
    ResetCounters();
  }

  int Size(TArea a) const {
    const TDeviceParameters& d = DeviceParameters;
    switch (a) {
      case AreaCode: return d.CodeSize;
      case AreaData: return d.DataSize;
      case AreaId: return d.IDSize;
      default: return d.ConfigSize;
    }
  }

  // The first and the last cell of the area that Program and Verify take:
  // the oscillator calibration word is not one of them.
  std::vector<int> Ends(TArea a) const {
    const int n = Size(a);
    if (n <= 0) return {};
    int last = n - 1;
    if (a == AreaCode && last == DeviceParameters.OscCalAddr) --last;
    return last == 0 ? std::vector<int>{0} : std::vector<int>{0, last};
  }

  // The bits of a cell that the part keeps and the operations compare.
  uint32_t Mask(TCell c) const {
    switch (c.Area) {
      case AreaCode:
      case AreaId: return BlankWord();
      case AreaData: return 0xFF;
      default: return static_cast<uint32_t>(DeviceParameters.ConfigMask[c.Index]);
    }
  }

  uint32_t& Image(TCell c) const {
    switch (c.Area) {
      case AreaCode: return CodeImage[c.Index];
      case AreaData: return DataImage[c.Index];
      case AreaId: return IDImage[c.Index];
      default: return ConfigWords[c.Index];
    }
  }

  uint32_t ChipCell(TCell c) const {
    switch (c.Area) {
      case AreaCode: return ChipCode(c.Index);
      case AreaData: return ChipData(c.Index);
      case AreaId: return ChipId(c.Index);
      default: return ChipConfig(c.Index);
    }
  }

  void SetChipCell(TCell c, uint32_t v) {
    if (Chip.Mid) {
      TMidrangeSim& m = *Chip.Mid;
      switch (c.Area) {
        case AreaCode: return m.SetWord(c.Index, static_cast<uint16_t>(v));
        case AreaData: return m.SetDataByte(c.Index, static_cast<uint8_t>(v));
        case AreaId: return m.SetWord(m.IdAddress(c.Index), static_cast<uint16_t>(v));
        default:
          if (m.Spec.Core == 17) {
            // One cell per bit, the bit in bit 0 of its cell.
            for (int k = 0; k < 16; ++k) m.SetWord(0xFE00 + k, ((v >> k) & 1) ? 0xFFFF : 0xFFFE);
          } else {
            m.SetWord(m.ConfigAddress(), static_cast<uint16_t>(v));
          }
          return;
      }
    }
    TPic18Sim& p = *Chip.P18;
    switch (c.Area) {
      case AreaCode: return p.SetCodeWord(c.Index, static_cast<uint16_t>(v));
      case AreaData: return p.SetDataByte(c.Index, static_cast<uint8_t>(v));
      case AreaId: return p.SetIdWord(c.Index, static_cast<uint16_t>(v));
      default:
        p.SetConfigByte(2 * c.Index, static_cast<uint8_t>(v));
        p.SetConfigByte(2 * c.Index + 1, static_cast<uint8_t>(v >> 8));
        return;
    }
  }

  // The chip's cell no longer takes a write.
  void Refuse(TCell c) {
    if (Chip.Mid) {
      TMidrangeSim& m = *Chip.Mid;
      switch (c.Area) {
        case AreaCode: m.DeadCells.insert(c.Index); return;
        case AreaData: m.DeadDataBytes.insert(c.Index); return;
        case AreaId: m.DeadCells.insert(m.IdAddress(c.Index)); return;
        default:
          if (m.Spec.Core == 17)
            for (int k = 0; k < 16; ++k) m.DeadCells.insert(0xFE00 + k);
          else
            m.DeadCells.insert(m.ConfigAddress());
          return;
      }
    }
    TPic18Sim& p = *Chip.P18;
    const uint32_t base = c.Area == AreaCode ? 0 : c.Area == AreaId ? 0x200000 : 0x300000;
    if (c.Area == AreaData) {
      p.DeadDataBytes.insert(c.Index);
    } else {
      p.DeadBytes.insert(base + 2 * static_cast<uint32_t>(c.Index));
      p.DeadBytes.insert(base + 2 * static_cast<uint32_t>(c.Index) + 1);
    }
  }

  // Cells written together with this one: a PIC18 block of code or IDs.
  std::pair<int, int> WrittenWith(TCell c) const {
    const int block = DeviceParameters.BlockSize;
    if ((c.Area == AreaCode || c.Area == AreaId) && block > 1) {
      const int start = c.Index / block * block;
      return {start, start + block};
    }
    return {c.Index, c.Index + 1};
  }

  using TChipCells = std::vector<std::vector<uint32_t>>;
  TChipCells TakeChip() const {
    TChipCells cells(AreaCount);
    for (int a = 0; a < AreaCount; ++a)
      for (int i = 0; i < Size(static_cast<TArea>(a)); ++i) cells[a].push_back(ChipCell({static_cast<TArea>(a), i}));
    return cells;
  }

  bool Programs(TArea a) const {
    const TProgramOptions& o = ProgramOptions;
    return a == AreaCode ? o.ProgramCode : a == AreaData ? o.ProgramData : a == AreaId ? o.ProgramID
                                                                                        : o.ProgramConfiguration;
  }

  // Program stopped at `failed`: what comes before it in the order of
  // writing holds the image, what comes after it holds what it held.
  void ExpectWrittenUpTo(TCell failed, const TChipCells& before) {
    const auto [start, end] = WrittenWith(failed);
    int wrong = 0;
    for (int a = 0; a < AreaCount && wrong < 4; ++a) {
      const TArea area = static_cast<TArea>(a);
      for (int i = 0; i < Size(area) && wrong < 4; ++i) {
        const TCell c{area, i};
        const uint32_t chip = ChipCell(c), old = before[a][static_cast<size_t>(i)];
        const bool earlier = a < failed.Area || (a == failed.Area && i < start);
        const bool later = a > failed.Area || (a == failed.Area && i >= end) || !Programs(area);
        bool right = true;
        if (later)
          right = chip == old;
        else if (earlier)
          right = Image(c) == EmptyEntry || ((chip ^ Image(c)) & Mask(c)) == 0;
        if (!right) {
          ADD_FAILURE() << AreaNames[a] << " " << std::hex << i
                        << (later ? " was written after the failure" : " not written") << ": chip " << chip
                        << ", before " << old << ", image " << Image(c);
          ++wrong;
        }
      }
    }
  }

  void ExpectAtRest() {
    EXPECT_FALSE(Chip.Pic()->InProgramMode);
    EXPECT_EQ(Port.Claimed, -1);
    EXPECT_FALSE(UiRec.DialogOpen);
    EXPECT_TRUE(Violations().empty()) << ViolationText();
  }

  // Programs all four areas, the first and the last cell of code, data and
  // ID set in the image; the chip then holds the image.
  void ProgramEverything(uint32_t seed) {
    FillImage(seed);
    for (int a = AreaCode; a <= AreaId; ++a)
      for (int i : Ends(static_cast<TArea>(a))) {
        const TCell c{static_cast<TArea>(a), i};
        Image(c) = (ChipCell(c) ^ std::bit_floor(Mask(c)) ^ 1) & Mask(c);
      }
    ASSERT_TRUE(ProgramDevice()) << UiRec.Texts() << ViolationText();
    ExpectChipHoldsImage();
    UiRec.Boxes.clear();
  }

  std::vector<std::pair<TArea, int>> AllEnds() const {
    std::vector<std::pair<TArea, int>> cells;
    for (int a = 0; a < AreaCount; ++a)
      for (int i : Ends(static_cast<TArea>(a))) cells.push_back({static_cast<TArea>(a), i});
    return cells;
  }
};

// A cell that does not take its write, whether worn out or protected, ends
// Program with the area's error box and the address, writes nothing more,
// and the user is not told that programming is complete.
TEST_F(CellTest, AWriteThatDoesNotTakeEndsProgramAtItsAddress) {
  for (const char* device : AllDevices) {
    SetUp();
    Use(device);
    const std::vector<std::pair<TArea, int>> cells = AllEnds();
    TearDown();
    for (const auto& [area, index] : cells) {
      SCOPED_TRACE(std::string(device) + ", " + AreaNames[area] + " " + std::to_string(index));
      SetUp();
      Use(device);
      const TCell cell{area, index};
      FillImage(21);
      if (area == AreaConfig) {
        // The chip's word differs from the image in one bit of its mask.
        SetChipCell(cell, Image(cell) ^ LowestBit(Mask(cell)));
      } else {
        Image(cell) = (ChipCell(cell) ^ std::bit_floor(Mask(cell))) & Mask(cell);
      }
      Refuse(cell);
      const TChipCells before = TakeChip();

      EXPECT_FALSE(RunProgram());
      const int at = WrittenWith(cell).first;
      const std::string box = area == AreaCode   ? Format("Code programming error at %04X.", at)
                              : area == AreaData ? Format("Data programming error at %04X.", at)
                              : area == AreaId   ? Format("ID programming error at %04X.", at)
                                                 : std::string("Configuration programming error.");
      EXPECT_EQ(UiRec.Texts(), "[Tessaly Error] " + box + "\n");
      if (!UiRec.Boxes.empty()) {
        EXPECT_EQ(UiRec.Boxes.back().Icon, TBoxIcon::Error);
      }
      EXPECT_EQ(ProgramCounters.ProgramAttempts, 1);
      EXPECT_EQ(ProgramCounters.ProgramSuccess, 0);
      ExpectWrittenUpTo(cell, before);
      ExpectAtRest();
      TearDown();
    }
  }
}

// A part whose data EEPROM is protected keeps the programmer out of it: a
// Program that does not erase first cannot write the data, and says so.
TEST_F(CellTest, ProtectedDataEepromProgrammedWithoutEraseIsAnError) {
  for (const char* device : {"PIC16F84A", "PIC16F877", "PIC12F675"}) {
    SCOPED_TRACE(device);
    SetUp();
    Use(device);
    // The part was programmed before with its data protection on.
    const uint32_t protection = static_cast<uint32_t>(OptionGroups[FindOptionItem("CPD_ON")->Enabled ? GroupCPD
                                                                                                     : GroupCP]
                                                          .Mask);
    Chip.Mid->SetWord(0x2007, static_cast<uint16_t>(ChipConfig(0) & ~protection));
    DataImage[0] = 0x5A;
    DataImage[1] = 0xA5;
    ProgramOptions.SkipBlankCheck = true;
    EXPECT_FALSE(RunProgram());
    EXPECT_EQ(UiRec.Texts(), "[Tessaly Error] Data programming error at 0000.\n");
    EXPECT_EQ(ChipData(1), 0xFFu) << "nothing written after the failure";
    ExpectAtRest();
    TearDown();
  }
}

// Verify finds a part that differs from the image in one cell only, the
// first or the last of its area, in the cell's highest bit; it asks, and
// Cancel ends it without "Verify complete.".
TEST_F(CellTest, VerifyFindsTheFirstAndTheLastCellOfEachArea) {
  for (const char* device : AllDevices) {
    SCOPED_TRACE(device);
    SetUp();
    Use(device);
    ProgramEverything(22);
    for (const auto& [area, index] : AllEnds()) {
      if (area == AreaConfig) continue;  // each of its bits below
      SCOPED_TRACE(std::string(AreaNames[area]) + " " + std::to_string(index));
      const TCell cell{area, index};
      const uint32_t good = ChipCell(cell);
      const uint32_t bad = good ^ std::bit_floor(Mask(cell));
      SetChipCell(cell, bad);
      UiRec.Boxes.clear();
      UiRec.Answers = {false};
      EXPECT_FALSE(RunVerify());
      const char* name = area == AreaCode ? "Code" : area == AreaData ? "Data" : "ID";
      const uint32_t want = Image(cell) & Mask(cell);
      EXPECT_EQ(UiRec.Texts(), Format("[Tessaly Error] %s verify error at %04X.\n%04X should be %04X.\nContinue "
                                      "verifying?\n",
                                      name, index, bad, want));
      ExpectAtRest();
      SetChipCell(cell, good);
      UiRec.Boxes.clear();
      EXPECT_TRUE(RunVerify()) << UiRec.Texts();
      EXPECT_EQ(UiRec.Texts(), "[Tessaly] Verify complete.\n");
    }
    TearDown();
  }
}

// Blank Check finds the one word that is not blank, the first or the last
// of program memory, and Program then asks before writing over it.
TEST_F(CellTest, BlankCheckFindsTheFirstAndTheLastCodeWord) {
  for (const char* device : AllDevices) {
    SCOPED_TRACE(device);
    SetUp();
    Use(device);
    for (int index : Ends(AreaCode)) {
      SCOPED_TRACE(index);
      const TCell cell{AreaCode, index};
      // A GOTO or a checksum at the top of memory; the highest bit is enough.
      const uint32_t word = BlankWord() ^ std::bit_floor(BlankWord());
      SetChipCell(cell, word);
      UiRec.Boxes.clear();
      EXPECT_FALSE(RunBlankCheck());
      EXPECT_EQ(UiRec.Texts(), Format("[Tessaly Error] Device not blank at %04X = %04X.\n", index, word));
      if (!UiRec.Boxes.empty()) {
        EXPECT_EQ(UiRec.Boxes[0].Icon, TBoxIcon::Warning);
      }
      ExpectAtRest();

      ClearBuffers();
      CodeImage[1] = 0x0005;
      UiRec.Boxes.clear();
      UiRec.Answers = {false};
      EXPECT_FALSE(RunProgram());
      EXPECT_EQ(UiRec.Texts(), "[Tessaly] Device not blank.\nProgram anyway?\n");
      EXPECT_EQ(ChipCode(1), BlankWord()) << "nothing written";
      EXPECT_EQ(ChipCell(cell), word);

      SetChipCell(cell, BlankWord());
      UiRec.Boxes.clear();
      EXPECT_TRUE(RunBlankCheck());
      EXPECT_EQ(UiRec.Texts(), "[Tessaly] This device is blank.\n");
    }
    TearDown();
  }
}

// Each bit of every configuration word under that word's own mask: a chip
// whose word cannot take the bit fails Program, and a chip whose word
// differs in that bit alone fails Verify.
TEST_F(CellTest, EachConfigurationBitIsComparedUnderItsWordsMask) {
  for (const char* device : AllDevices) {
    SetUp();
    Use(device);
    const int words = DeviceParameters.ConfigSize;
    std::vector<uint32_t> masks(DeviceParameters.ConfigMask, DeviceParameters.ConfigMask + words);
    TearDown();
    for (int i = 0; i < words; ++i) {
      for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
        if ((masks[static_cast<size_t>(i)] & bit) == 0) continue;
        SCOPED_TRACE(Format("%s, configuration word %d, bit %04X", device, i, bit));
        const TCell cell{AreaConfig, i};
        auto start = [&] {
          SetUp();
          Use(device);
          FillImage(23);
          ProgramOptions.ProgramCode = ProgramOptions.ProgramData = ProgramOptions.ProgramID = false;
          ProgramOptions.SkipBlankCheck = true;
        };

        // The word's cells keep a value that differs in this bit.
        start();
        SetChipCell(cell, Image(cell) ^ bit);
        Refuse(cell);
        const TChipCells before = TakeChip();
        EXPECT_FALSE(RunProgram());
        EXPECT_EQ(UiRec.Texts(), "[Tessaly Error] Configuration programming error.\n");
        ExpectWrittenUpTo(cell, before);
        ExpectAtRest();
        TearDown();

        // Programmed, then changed in this bit.
        start();
        ASSERT_TRUE(ProgramDevice()) << UiRec.Texts() << ViolationText();
        const uint32_t bad = ChipCell(cell) ^ bit;
        SetChipCell(cell, bad);
        UiRec.Answers = {false};
        EXPECT_FALSE(RunVerify());
        const uint32_t want = Image(cell) & 0xFFFF;
        if (Chip.P18) {
          EXPECT_EQ(UiRec.Texts(), Format("[Tessaly Error] Configuration%d verify error.\n%04X should be "
                                          "%04X.\nContinue verifying?\n",
                                          i + 1, bad, want));
        } else {
          EXPECT_EQ(UiRec.Texts(),
                    Format("[Tessaly Error] Configuration verify error.\n%04X should be %04X.\n", bad, want));
        }
        ExpectAtRest();
        TearDown();
      }
    }
  }
}

// Erase takes a programmed part, protected where it can be, back to what a
// new part holds, in every area the erase reaches: program memory, data
// EEPROM, ID words, every configuration byte (its protection with it); the
// part's own calibration comes back where the erase takes it.
TEST_F(CellTest, EraseLeavesTheProgrammedAndProtectedPartAsNew) {
  struct TCase {
    const char* Device;
    bool Protect;
    bool KeepsIds;  // the 16F7x bulk erase does not reach the ID words
  };
  const TCase cases[] = {{"PIC16F84A", true, false}, {"PIC16F877", true, false}, {"PIC16F74", true, true},
                         {"PIC12F675", false, false}, {"PIC18F452", true, false}, {"PIC18F242", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Device);
    SetUp();
    Use(c.Device);
    ProgramEverything(24);
    if (c.Protect && Chip.P18) {
      // Code, data, boot block, write and table-read protection:
      // CONFIG5L-CONFIG7H at 0x300008-0x30000D, all on.
      for (int b = 8; b <= 13; ++b) Chip.P18->SetConfigByte(b, 0);
    } else if (c.Protect) {
      uint32_t protection = static_cast<uint32_t>(OptionGroups[GroupCP].Mask);
      if (FindOptionItem("CPD_ON")->Enabled) protection |= static_cast<uint32_t>(OptionGroups[GroupCPD].Mask);
      Chip.Mid->SetWord(0x2007, static_cast<uint16_t>(ChipConfig(0) & ~protection));
    }
    const TChipCells ids = TakeChip();
    TSimChip other = MakeSimChip(c.Device);
    std::swap(Chip, other);  // the chips stay where they are: the socket keeps the programmed one
    const TChipCells asNew = TakeChip();
    std::swap(Chip, other);

    UiRec.Boxes.clear();
    ASSERT_TRUE(RunErase()) << UiRec.Texts() << ViolationText();
    EXPECT_EQ(UiRec.Texts(), "[Tessaly] Erase Complete.\n");
    const TChipCells after = TakeChip();
    for (int a = 0; a < AreaCount; ++a) {
      const auto& want = a == AreaId && c.KeepsIds ? ids[a] : asNew[a];
      for (size_t i = 0; i < want.size(); ++i)
        if (after[a][i] != want[i]) {
          ADD_FAILURE() << AreaNames[a] << " " << std::hex << i << " holds " << after[a][i] << " after the erase, "
                        << want[i] << " as new";
          break;
        }
    }
    ExpectAtRest();
    UiRec.Boxes.clear();
    EXPECT_TRUE(RunBlankCheck());
    EXPECT_EQ(UiRec.Texts(), "[Tessaly] This device is blank.\n");
    TearDown();
  }
}

// A file's words may carry bits the core does not have (0xFFFF for an
// empty word, or anything in bits 14-15 of a 14-bit word): the part gets
// the word as the core holds it, and Verify compares it so.
TEST_F(CellTest, FileWordsWiderThanTheCoreProgramAsTheCoreHoldsThem) {
  struct TWord {
    uint32_t FileWord;  // word address in the file
    uint16_t Value;
    TCell Cell;
  };
  struct TCase {
    const char* Device;
    std::vector<TWord> Words;
  };
  const TCase cases[] = {
      {"PIC16F84A",
       {{0x0000, 0xFFFF, {AreaCode, 0}},
        {0x0001, 0xC123, {AreaCode, 1}},
        {0x0002, 0x4ABC, {AreaCode, 2}},
        {0x03FF, 0xB456, {AreaCode, 0x3FF}},
        {0x2000, 0xFFF5, {AreaId, 0}},
        {0x2003, 0x8006, {AreaId, 3}},
        {0x2100, 0xFFA5, {AreaData, 0}},
        {0x213F, 0x4A5A, {AreaData, 63}},
        {0x2007, 0xFFFD, {AreaConfig, 0}}}},
      {"PIC12C508A",
       {{0x0000, 0xFFFF, {AreaCode, 0}},
        {0x0001, 0xF123, {AreaCode, 1}},
        {0x0002, 0x1ABC, {AreaCode, 2}},
        {0x01FE, 0xB456, {AreaCode, 0x1FE}},
        {0x0200, 0xFFF5, {AreaId, 0}},
        {0x0203, 0x8006, {AreaId, 3}},
        {0x0FFF, 0xFFFA, {AreaConfig, 0}}}},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tessaly_wide_" + std::to_string(::getpid()) + ".hex");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Device);
    SetUp();
    Use(c.Device);
    {
      std::ofstream out(file);
      for (const TWord& w : c.Words) {
        const uint32_t a = 2 * w.FileWord;
        const uint8_t bytes[] = {2, static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a), 0,
                                 static_cast<uint8_t>(w.Value), static_cast<uint8_t>(w.Value >> 8)};
        uint8_t sum = 0;
        std::string line = ":";
        for (uint8_t b : bytes) {
          line += Format("%02X", b);
          sum = static_cast<uint8_t>(sum + b);
        }
        out << line << Format("%02X", static_cast<uint8_t>(0x100 - sum)) << "\n";
      }
      out << ":00000001FF\n";
    }
    ASSERT_TRUE(OpenFile(file.string())) << UiRec.Texts();
    ProgramOptions.VerifyAfterProgramming = true;
    EXPECT_TRUE(RunProgram()) << UiRec.Texts() << ViolationText();
    EXPECT_EQ(UiRec.Texts(), "[Tessaly] Program/Verify complete.\n");
    for (const TWord& w : c.Words)
      EXPECT_EQ(ChipCell(w.Cell) & Mask(w.Cell), w.Value & Mask(w.Cell))
          << AreaNames[w.Cell.Area] << " " << w.Cell.Index;
    ExpectAtRest();
    TearDown();
  }
  std::filesystem::remove(file);
}

}  // namespace
