/*
 * Sets up and checks the program's buffers against a simulated chip for operation tests. SetUp and
 * TearDown reset buffers, configuration, options and serial-number parameters around the base
 * fixture. Use loads a shipped device and plugs a simulated chip into the programmer, and
 * FillImage reads that device's parameters, so Use or LoadShippedDevice must come first. FillImage
 * writes a repeatable image, and ExpectChipHoldsImage reads it back through the
 * ChipCode/Data/Id/Config accessors.
 */
#include "ops_fixture.h"

void TOperationTest::SetUp() {
  TTessalyTest::SetUp();
  ClearBuffers();
  ClearConfiguration();
  ProgramOptions = TProgramOptions{};
  // Of the options, only ProgramID differs from its default.
  ProgramOptions.ProgramID = true;
  SerialNumberParameters = TSerialNumberParameters{};
  CancelRequested = false;
  Port.KeepLog = false;
}

void TOperationTest::TearDown() {
  ClearBuffers();
  ClearConfiguration();
  ProgramOptions = TProgramOptions{};
  SerialNumberParameters = TSerialNumberParameters{};
  TTessalyTest::TearDown();
}

void TOperationTest::Use(const std::string& device, int pulses) {
  LoadShippedDevice(device);
  Chip = MakeSimChip(device, pulses);
  // A failed ASSERT returns only from Use, skipping PlugProgrammer; the calling test goes on
  // unless it checks for a fatal failure.
  ASSERT_NE(Chip.Pic(), nullptr) << device;
  PlugProgrammer(Chip.Pic());
}

std::string TOperationTest::ViolationText() const {
  std::string s;
  for (const std::string& v : Violations()) s += v + "\n";
  return s;
}

void TOperationTest::FillImage(uint32_t seed) {
  const TDeviceParameters& d = DeviceParameters;
  // Equal seeds give equal images; seed 0 still starts x at 1.
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    // The low 8 bits of this generator repeat with short periods, so they are dropped.
    return x >> 8;
  };
  ClearBuffers();
  SetWords.clear();
  auto set = [&](int i) {
    // Skipping words already set keeps SetWords free of duplicates: with CodeSize 64, index 35
    // (64/2+3) is already set, and 256..287 fall outside.
    if (i < 0 || i >= d.CodeSize || i == d.OscCalAddr || CodeImage[i] != EmptyEntry) return;
    CodeImage[i] = next() & BlankWord();
    SetWords.push_back(i);
  };
  for (int i = 0; i < 40; ++i) set(i);
  for (int i = 101; i < 103; ++i) set(i);  // part of a block
  for (int i = 256; i < 288; ++i) set(i);
  set(d.CodeSize / 2 + 3);
  set(d.CodeSize - 1);
  for (int i = 0; i < d.DataSize; ++i)
    if (i < 16 || i == d.DataSize - 1) DataImage[i] = next() & 0xFF;
  // ID words get 16 random bits on core 18 and 4 bits elsewhere.
  for (int i = 0; i < d.IDSize; ++i) IDImage[i] = next() & (d.CoreType == 18 ? 0xFFFF : 0x000F);
  for (int i = 0; i < d.ConfigSize; ++i) {
    const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[i]);
    // Only bits in ConfigMask are random; the rest keep BaseConfig.
    ConfigWords[i] = (static_cast<uint32_t>(d.BaseConfig[i]) & ~mask) | (next() & mask);
  }
  // Code and data protection stay off, so what was programmed can be
  // verified and read.
  const TOptionItem* cpOff = FindOptionItem("CP_OFF");
  if (d.CoreType != 18 && cpOff && cpOff->Enabled) {
    const uint32_t cp = static_cast<uint32_t>(OptionGroups[GroupCP].Mask);
    ConfigWords[0] = (ConfigWords[0] & ~cp) | (static_cast<uint32_t>(cpOff->Value) & cp);
  }
  const TOptionItem* cpd = FindOptionItem("CPD_ON");
  if (d.CoreType != 18 && cpd && cpd->Enabled) {
    const uint32_t mask = static_cast<uint32_t>(OptionGroups[GroupCPD].Mask);
    ConfigWords[0] = (ConfigWords[0] & ~mask) | (static_cast<uint32_t>(cpd->Off) & mask);
  }
}

uint32_t TOperationTest::ChipCode(int i) const {
  // P18 is used whenever Mid is null, so one of them must exist.
  return Chip.Mid ? Chip.Mid->Word(i) : Chip.P18->CodeWord(i);
}

uint32_t TOperationTest::ChipData(int i) const {
  return Chip.Mid ? Chip.Mid->DataByte(i) : Chip.P18->DataByte(i);
}

uint32_t TOperationTest::ChipId(int i) const {
  return Chip.Mid ? Chip.Mid->Word(Chip.Mid->IdAddress(i)) : Chip.P18->IdWord(i);
}

uint32_t TOperationTest::ChipConfig(int i) const {
  return Chip.Mid ? Chip.Mid->ConfigWord() : Chip.P18->ConfigWord(i);
}

void TOperationTest::ExpectChipHoldsImage() {
  const TDeviceParameters& d = DeviceParameters;
  int wrong = 0;
  // Reporting stops after five mismatches to keep the output short.
  for (int i = 0; i < d.CodeSize && wrong < 5; ++i)
    if (CodeImage[i] != EmptyEntry && ChipCode(i) != (CodeImage[i] & BlankWord())) {
      ADD_FAILURE() << "code " << std::hex << i << ": chip " << ChipCode(i) << ", image " << CodeImage[i];
      ++wrong;
    }
  for (int i = 0; i < d.DataSize; ++i) {
    if (DataImage[i] != EmptyEntry) {
      EXPECT_EQ(ChipData(i), DataImage[i]) << "data " << i;
    }
  }
  for (int i = 0; i < d.IDSize; ++i) {
    if (IDImage[i] != EmptyEntry) {
      EXPECT_EQ(ChipId(i), IDImage[i] & BlankWord()) << "ID " << i;
    }
  }
  for (int i = 0; i < d.ConfigSize; ++i) {
    const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[i]);
    EXPECT_EQ(ChipConfig(i) & mask, ConfigWords[i] & mask) << "configuration " << i;
  }
}
