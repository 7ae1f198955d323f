/*
 * Runs the program, verify, read and blank-check operations over the code area, then the data
 * EEPROM, then the ID locations, and last the configuration. Each operation clears
 * CancelRequested, shows the progress dialog, enters programming mode through StartOperation and
 * walks each area word by word. After every location it calls Step, which moves the progress bar,
 * pumps messages and polls the cancel flag and the port. Failures go through Fail or PortLost,
 * which leave programming mode and close the dialog before any box. On core 18, TTablePointer
 * reloads the table pointer only when a word does not follow the last one. ProgramDevice also
 * writes the serial number into the images before the run and advances it after a full success.
 */
#include "ts_device.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ts_app.h"
#include "ts_devdb.h"
#include "ts_images.h"
#include "ts_kept.h"
#include "ts_lpt.h"
#include "ts_options.h"
#include "ts_serial.h"
#include "ts_ui.h"

bool CancelRequested = false;
bool OperationAborted = false;

namespace {

// Set by the first PortLost report of an operation, so later calls still return true but show no
// second box; BeginOperation clears it.
bool PortLossShown = false;

const TDeviceParameters& D() { return DeviceParameters; }
bool Core18() { return D().CoreType == 18; }

enum class TKind { Program, Verify, Read, Blank };

// The caption reads, for example, "Tessaly - Programming..." and the bar starts at 0.
void ShowDialog(const char* doing) {
  Ui().ProgressShow(Format("%s - %s", "Tessaly", doing));
  Ui().ProgressPosition(0);
}

void CloseDialog() { Ui().ProgressClose(); }

void Finish() {
  ExitProgramMode();
  CloseDialog();
}

// Programming mode left, dialog closed, then the error box; a port that
// stopped answering is the cause to name, not the word that failed.
bool Fail(const std::string& text) {
  Finish();
  if (PortLost()) return false;
  ErrorBox(text);
  return false;
}

// BeginOperation clears the port-failure state before programming mode is entered. When entry
// fails, the operation is marked aborted and the caller closes the dialog.
bool StartOperation(TKind kind) {
  BeginOperation();
  if (!EnterProgramMode()) {
    OperationAborted = true;
    return false;
  }
  switch (D().CoreType) {
    case 12: SendCommand(6); break;  // from the configuration word to address 0
    case 17: SendCommand(0); break;
    case 18:
      // Read and Blank start the pointer at word 0 here. Program and Verify leave it to their
      // TTablePointer, whose first Before loads it.
      if (kind == TKind::Read || kind == TKind::Blank) SetTablePointer(0);
      if (kind == TKind::Program && D().EraseType != 0) {
        SetTablePointer(0x3C0006);  // single-panel writes
        SendCommandData(12, 0);
        CoreInstruction(0x8EA6);  // BSF EECON1, EEPGD
        CoreInstruction(0x9CA6);  // BCF EECON1, CFGS
      }
      break;
    default: break;
  }
  return true;
}

// Progress, then the message pump, then the cancel flag: true to go on.
bool Step(int64_t done, int64_t total) {
  // The value is widened to 64 bits before multiplying so that done*100 cannot overflow. Done is
  // zero-based: with total 200, done 99 gives 99*100/200+1 = 50, and the last index 199 gives 100.
  if (total > 0) Ui().ProgressPosition(static_cast<int>(done * 100 / total + 1));
  if (PortLost()) return false;
  Ui().ProcessMessages();
  // CancelOperation has already left programming mode and closed the dialog, so callers only
  // return false.
  if (CancelRequested) OperationAborted = true;
  return !CancelRequested;
}

bool StepNoProgress() { return Step(0, 0); }

// Core 18 moves by the table pointer instead, so only the other cores step here. The loops call
// this for every location, written or skipped, so the device address stays in line with the loop
// index.
void NextAddress() {
  if (!Core18()) SendCommand(6);
}

// Where the PIC18 table pointer stands, in words of the area, so a word
// that does not follow the last one gets the pointer loaded first.
class TTablePointer {
public:
  explicit TTablePointer(uint32_t base) : Base(base) {}
  // This does nothing off core 18 or when the pointer already stands on the index. Otherwise it
  // loads Base + 2*index, two table addresses per word: ID index 3 gives 0x200006.
  void Before(int index) {
    if (!Core18() || index == Expected) return;
    SetTablePointer(Base + 2 * static_cast<uint32_t>(index));
    Expected = index;
  }
  // The advanced argument says whether the access moved the pointer one word on. Reads pass true;
  // ProgramWord passes ProgramWordAdvances().
  void After(int index, bool advanced) {
    if (Core18()) Expected = advanced ? index + 1 : index;
  }
  // After a block write the pointer's place is unknown, so the next Before reloads it.
  void Lost() { Expected = -1; }

private:
  uint32_t Base;
  int Expected = -1;  // unknown at the start of every area
};

// A word programmed with ProgramWord leaves the PIC18 pointer where it
// began unless overprogramming read the word once more.
bool ProgramWordAdvances() { return D().ProgMult != 0; }

// Program Serial Number writes into the area `target`.
bool SerialTarget(TSerialNumberParameters::TTarget target) {
  return ProgramOptions.ProgramSerialNumber && SerialNumberParameters.Target == target;
}

// The locations Program Serial Number writes: they are programmed and
// verified whatever the area's own option says, or the number would be used
// up without ever reaching the part.
bool SerialLocation(TSerialNumberParameters::TTarget target, int i) {
  const TSerialNumberParameters& s = SerialNumberParameters;
  if (!SerialTarget(target)) return false;
  // The ID area always starts at location 0, whatever StartingLocation says. For example, the Code
  // target with StartingLocation 0x10 and 2 locations covers 0x10 and 0x11; a count of 0 still
  // covers one location.
  const int n = std::clamp(s.NumberLocations, 1, 4);
  const int first = target == TSerialNumberParameters::ID ? 0 : s.StartingLocation;
  return i >= first && i < first + n;
}

// Block-writing devices use this to decide whether a block that its area option leaves out still
// needs WriteSerialBlock.
bool AnySerialLocation(TSerialNumberParameters::TTarget target, int first, int count) {
  for (int i = first; i < first + count; ++i)
    if (SerialLocation(target, i)) return true;
  return false;
}

// A location the file does not give is never written or verified, whatever the options say.
bool Taken(int i) {
  if (CodeImage[i] == EmptyEntry) return false;
  // The factory calibration word is written only when asked for: a serial
  // number range over it must not take the part's own value away.
  if (i == D().OscCalAddr) return ProgramOptions.ProgramOscillatorCalibration;
  return ProgramOptions.ProgramCode || SerialLocation(TSerialNumberParameters::Code, i);
}

bool DataTaken(int i) {
  if (DataImage[i] == EmptyEntry) return false;
  return ProgramOptions.ProgramData || SerialLocation(TSerialNumberParameters::EE, i);
}

bool IDTaken(int i) {
  if (IDImage[i] == EmptyEntry) return false;
  return ProgramOptions.ProgramID || SerialLocation(TSerialNumberParameters::ID, i);
}

// A device without data EEPROM skips the area even when an option asks for it.
bool DataArea() {
  return D().DataSize != 0 && (ProgramOptions.ProgramData || SerialTarget(TSerialNumberParameters::EE));
}

bool IDArea() { return ProgramOptions.ProgramID || SerialTarget(TSerialNumberParameters::ID); }

// A block of which only the serial number is to be written: the other
// entries go as blank cells (a write that leaves them as they are) and are
// not compared.
bool WriteSerialBlock(const uint32_t* image, int size, int start, uint32_t base,
                      TSerialNumberParameters::TTarget target) {
  // Entries outside the serial number stay EmptyEntry. The check `start + k < size` keeps reads
  // inside the image the caller names (65536 code words, 8 ID words).
  std::vector<uint32_t> only(static_cast<size_t>(D().BlockSize), EmptyEntry);
  for (int k = 0; k < D().BlockSize; ++k)
    if (start + k < size && SerialLocation(target, start + k)) only[static_cast<size_t>(k)] = image[start + k];
  // The offset base + 2*start gives the block's table address. With compareEmpty false, the
  // untouched cells are left out of the read-back.
  return WriteBlockOf(only.data(), base + 2 * static_cast<uint32_t>(start), false);
}

// Image words are compared after trimming to the core's blank width, so bits a file word carries
// beyond the core do not count as a difference.
uint32_t Masked(uint32_t entry) { return entry & BlankWord(); }

// Progress covers code and data as one span; the ID loop shows none.
int32_t CodeAndData() { return D().CodeSize + D().DataSize; }

bool PlaceSerialNumber() {
  const TSerialNumberParameters& s = SerialNumberParameters;
  // This is the same 1-4 clamp that SerialLocation uses, so the range checked here is exactly the
  // range programmed.
  const int n = s.NumberLocations < 1 ? 1 : s.NumberLocations > 4 ? 4 : s.NumberLocations;
  const int start = s.StartingLocation;
  const int last = start + n - 1;
  switch (s.Target) {
    case TSerialNumberParameters::Code:
      if (start < 0 || last >= D().CodeSize) {
        ErrorBox(Format("Serial number locations %04X-%04X are outside the code memory (%d words).", start, last,
                        D().CodeSize));
        return false;
      }
      break;
    case TSerialNumberParameters::EE:
      if (start < 0 || last >= D().DataSize) {
        ErrorBox(Format("Serial number locations %04X-%04X are outside the data EEPROM (%d bytes).", start, last,
                        D().DataSize));
        return false;
      }
      break;
    // ID locations always start at 0, so only the count needs checking.
    case TSerialNumberParameters::ID:
      if (n > D().IDSize) {
        ErrorBox(Format("The serial number needs %d ID locations; this device has %d.", n, D().IDSize));
        return false;
      }
      break;
  }
  const uint32_t number = static_cast<uint32_t>(s.SerialNumber);
  // PrefixByte keeps its low six bits and becomes the high byte of code and ID words. EE bytes get
  // no prefix.
  const uint32_t prefix = static_cast<uint32_t>(s.PrefixByte & 0x3F) << 8;
  for (int k = 0; k < n; ++k) {
    // Take number 0x123456 with n = 3. With MSBFirst, k = 0 takes shift 16 (0x12), then 0x34, then
    // 0x56. Without it, the order is 0x56, 0x34, 0x12.
    const int shift = 8 * (s.MSBFirst ? n - 1 - k : k);
    const uint32_t byte = (number >> shift) & 0xFF;
    switch (s.Target) {
      case TSerialNumberParameters::Code: CodeImage[start + k] = prefix | byte; break;
      case TSerialNumberParameters::EE: DataImage[start + k] = byte; break;
      case TSerialNumberParameters::ID: IDImage[k] = prefix | byte; break;
    }
  }
  return true;
}

bool Continue(const std::string& text) { return Ui().AskOkCancel(text, CaptionError, TBoxIcon::Question); }

// A verify difference: the lost port when that is the cause, else the
// question; true when verifying stops here.
bool StopsVerify(const std::string& question) {
  // OK returns false and verifying goes on. Cancel leaves programming mode and closes the dialog
  // with no further box.
  if (PortLost()) return true;
  if (Continue(question)) return false;
  Finish();
  return true;
}

// ReadConfiguration of the 12-bit core enters programming mode again; when
// the port cannot be claimed then, that has been said and the operation ends.
bool Reclaimed(uint32_t config) {
  // ReadConfiguration returns EmptyEntry when it could not claim the port again.
  if (config != EmptyEntry) return true;
  OperationAborted = true;
  CloseDialog();
  return false;
}

// A calibration value kept from an erase whose write-back failed: when the
// part's calibration word reads blank, the user is asked whether it is to
// be written (it may come from another chip of this type). Leaves the part
// at the start of programming again; false when that failed or the port
// was lost (said already).
bool OfferKeptCalibration(TKeptCalibration& kept, bool& restore) {
  restore = false;
  const TDeviceParameters& d = D();
  // There is nothing to offer when the device has no calibration word, or when the image itself
  // writes that word (Taken at OscCalAddr is true only with the oscillator-calibration option on).
  if (!HasCalibrationWord() || Taken(d.OscCalAddr)) return true;
  const std::vector<TKeptCalibration> records = KeptCalibrations(AppSettings.LastDeviceName);
  if (records.empty()) return true;
  // This steps from address 0 up to the calibration word, one word per step command.
  for (int i = 0; i < d.OscCalAddr; ++i) SendCommand(6);
  const uint32_t word = ReadWord();
  ExitProgramMode();  // the part waits unpowered for the answer
  if (PortLost()) return false;
  // Only a blank word leads to the question; a set word keeps restore false. The last record in
  // the list is the one offered.
  if (word == BlankWord()) {
    kept = records.back();
    std::string text = Format("The calibration word at %04X reads blank.\nThe value %04X", d.OscCalAddr, kept.Osc);
    if (kept.HasCfg) text += Format(" (configuration word %04X)", kept.Cfg);
    text += Format(" was kept when an erase of a %s could not write it back. It belongs to this part only if this "
                   "is the chip of that erase.\nWrite it into this part?",
                   AppSettings.LastDeviceName.c_str());
    restore = Ui().AskOkCancel(text, CaptionInfo, TBoxIcon::Question);
  }
  // Programming mode was left for the question, so it is entered again; the code loop then starts
  // from address 0.
  return StartOperation(TKind::Program);
}

// The configuration bits outside ConfigMask[0] put back from a kept record,
// the chip's own bits inside the mask left as they are.
bool RestoreCalibrationBits(uint32_t cfg) {
  // For example, with mask 0x00FF, chip 0x1234 and cfg 0xAB00, w is 0x0034 | 0xAB00 = 0xAB34,
  // trimmed to the blank width.
  const uint32_t mask = static_cast<uint32_t>(D().ConfigMask[0]);
  const uint32_t chip = ReadConfiguration();
  if (chip == EmptyEntry) return false;
  const uint32_t w = ((chip & mask) | (cfg & ~mask)) & BlankWord();
  // Nothing is written when the chip already holds the merged word.
  if (w == chip) return true;
  // The read-back is compared only on the bits taken from the record.
  return ProgramConfigWord(w) && ((ReadWord() ^ w) & ~mask & BlankWord()) == 0;
}

}  // namespace

void BeginOperation() {
  OperationAborted = false;
  PortLossShown = false;
  ClearPortFailure();
}

bool PortLost(const std::string& more) {
  if (!PortFailed()) return false;
  OperationAborted = true;
  // A later call in the same operation still returns true so its caller stops, but it reports
  // nothing.
  if (PortLossShown) return true;
  PortLossShown = true;
  const std::string why = PortLayer.AccessFailure;
  Finish();
  // LptIndex counts from 0, so index 0 is shown as LPT1.
  ErrorBox(Format("VORRA Port LPT%d stopped answering.\n", PortLayer.LptIndex + 1) + why + more);
  return true;
}

uint32_t ReadDeviceId() {
  switch (D().CoreType) {
    case 14:
      LoadConfiguration();  // 0x2000, the first ID location
      // Six steps from 0x2000 reach the ID word at 0x2006.
      for (int i = 0; i < 6; ++i) SendCommand(6);
      return ReadWord();
    case 18: SetTablePointer(0x3FFFFE); return ReadWord();
    default: return 0;
  }
}

bool CheckPartInSocket(const char* undone) {
  const TDeviceParameters& d = D();
  const uint32_t mask = DeviceIdMask(d);
  // With no ID to compare (negative, or a mask with no bits), the check passes without touching
  // the port.
  if (d.DeviceID < 0 || mask == 0) return true;
  if (!EnterProgramMode()) {
    OperationAborted = true;
    CloseDialog();
    return false;
  }
  const uint32_t id = ReadDeviceId();
  ExitProgramMode();
  if (PortLost()) return false;
  // Only bits under the mask are compared.
  if (((id ^ static_cast<uint32_t>(d.DeviceID)) & mask) == 0) return true;
  // A mismatch stops the operation only when another known device of the same core matches the
  // answer. An ID no device has, such as an empty socket, goes on.
  for (const TKnownDevice& k : KnownDevices()) {
    const TDeviceParameters& p = k.Parameters;
    if (p.CoreType != d.CoreType) continue;
    if (((id ^ static_cast<uint32_t>(p.DeviceID)) & DeviceIdMask(p)) != 0) continue;
    CloseDialog();
    ErrorBox(Format("The device in the socket is a %s, not the selected %s.\nNothing was %s.", k.Name.c_str(),
                    AppSettings.LastDeviceName.c_str(), undone));
    return false;
  }
  return true;
}

void CancelOperation(bool tellUser) {
  ExitProgramMode();
  if (tellUser) Ui().MessageBox("Operation cancelled.", CaptionInfo, TBoxIcon::Warning);
  // The running loop sees the flag in Step after its message pump and returns false.
  CancelRequested = true;
  CloseDialog();
}

void CancelBtnClick() { CancelOperation(true); }

bool ProgramDevice() {
  CancelRequested = false;
  ShowDialog("Programming...");
  // The serial number goes into the images before the port is touched, so a range that does not
  // fit stops before programming mode.
  if (ProgramOptions.ProgramSerialNumber && !PlaceSerialNumber()) {
    CloseDialog();
    return false;
  }
  BeginOperation();
  // On failure CheckPartInSocket has already closed the dialog or reported the port.
  if (!CheckPartInSocket("written")) return false;
  TKeptCalibration kept;
  bool restore = false;
  if (!StartOperation(TKind::Program) || !OfferKeptCalibration(kept, restore)) {
    CloseDialog();
    return false;
  }
  const TDeviceParameters& d = D();

  TTablePointer code(0);
  for (int b = 0; b < d.CodeSize; b += d.BlockSize) {
    bool ok = true;
    // Only when a kept value is to be restored does it replace the image word at OscCalAddr.
    const bool calibration = restore && b == d.OscCalAddr;
    // Branch order: the whole block when code programming is on; only its serial cells when it is
    // off but the block holds serial locations; otherwise a single word.
    if (d.BlockSize != 1 && ProgramOptions.ProgramCode) {
      ok = WriteCodeBlock(b);
      code.Lost();
    } else if (d.BlockSize != 1 && AnySerialLocation(TSerialNumberParameters::Code, b, d.BlockSize)) {
      // 65536 is the length of CodeImage.
      ok = WriteSerialBlock(CodeImage, 65536, b, 0, TSerialNumberParameters::Code);
      code.Lost();
    } else if (calibration || Taken(b)) {
      code.Before(b);
      ok = ProgramWord(calibration ? kept.Osc : CodeImage[b]);
      code.After(b, ProgramWordAdvances());
    }
    // Fail leaves programming mode and names the port instead when the port caused the error.
    if (!ok) return Fail(Format("Code programming error at %04X.", b));
    NextAddress();
    // The code loop fills the first CodeSize steps of the progress span.
    if (!Step(b, CodeAndData())) return false;
  }

  if (DataArea()) {
    // Core 18 switches to data memory once before the loop and addresses each byte with
    // SetDataAddress.
    if (Core18()) {
      CoreInstruction(0x9EA6);  // BCF EECON1, EEPGD
      CoreInstruction(0x9CA6);  // BCF EECON1, CFGS
    }
    for (int i = 0; i < d.DataSize; ++i) {
      if (DataTaken(i)) {
        if (Core18()) SetDataAddress(i);
        if (!ProgramDataByte(static_cast<uint8_t>(DataImage[i] & 0xFF)))
          return Fail(Format("Data programming error at %04X.", i));
      }
      NextAddress();
      // Data progress continues after the code: location i is step CodeSize + i.
      if (!Step(static_cast<int64_t>(i) + d.CodeSize, CodeAndData())) return false;
    }
  }

  if (IDArea()) {
    if (d.CoreType == 14) LoadConfiguration();
    // This switches back to flash access, as at the start, before the ID words are written.
    if (Core18() && d.EraseType != 0) {
      CoreInstruction(0x8EA6);
      CoreInstruction(0x9CA6);
    }
    TTablePointer id(0x200000);
    for (int c = 0; c < d.IDSize; c += d.BlockSize) {
      bool ok = true;
      if (d.BlockSize == 1) {
        if (IDTaken(c)) {
          id.Before(c);
          ok = ProgramWord(IDImage[c]);
          id.After(c, ProgramWordAdvances());
        }
      } else if (ProgramOptions.ProgramID) {
        ok = WriteIDBlock(c);
      } else if (AnySerialLocation(TSerialNumberParameters::ID, c, d.BlockSize)) {
        ok = WriteSerialBlock(IDImage, 8, c, 0x200000, TSerialNumberParameters::ID);
      }
      // The same error path as the code area, with the ID location in the text.
      if (!ok) return Fail(Format("ID programming error at %04X.", c));
      NextAddress();
      if (!StepNoProgress()) return false;
    }
  }

  // Configuration comes after every area, so the code, data and ID writes run under the old
  // configuration.
  if (ProgramOptions.ProgramConfiguration && !WriteConfiguration())
    return Fail("Configuration programming error.");
  // The configuration bits are put back only when the kept record carries a configuration word.
  if (restore && kept.HasCfg && !RestoreCalibrationBits(kept.Cfg))
    return Fail(Format("Configuration programming error.\nThe configuration word read before the erase was %04X.",
                       kept.Cfg));
  // The port is checked after Finish too, so a failure in the last steps still makes the operation
  // fail.
  Finish();
  if (PortLost()) return false;
  // The kept record is forgotten only after every write has succeeded.
  if (restore) ForgetCalibration(AppSettings.LastDeviceName, kept);
  // The addition is done unsigned, so it wraps instead of overflowing a signed value.
  if (ProgramOptions.ProgramSerialNumber)
    SerialNumberParameters.SerialNumber = static_cast<int32_t>(
        static_cast<uint32_t>(SerialNumberParameters.SerialNumber) +
        static_cast<uint32_t>(SerialNumberParameters.IncrementBy));
  return true;
}

bool VerifyDevice() {
  CancelRequested = false;
  ShowDialog("Verifying...");
  if (!StartOperation(TKind::Verify)) {
    CloseDialog();
    return false;
  }
  const TDeviceParameters& d = D();

  TTablePointer code(0);
  // Verify reads word by word even on block-writing devices.
  for (int i = 0; i < d.CodeSize; ++i) {
    if (Taken(i)) {
      code.Before(i);
      const uint32_t read = ReadWord();
      code.After(i, true);
      if (read != Masked(CodeImage[i]) &&
          StopsVerify(Format("Code verify error at %04X.\n%04X should be %04X.\nContinue verifying?", i, read,
                             Masked(CodeImage[i]))))
        return false;
    }
    NextAddress();
    if (!Step(i, CodeAndData())) return false;
  }

  if (DataArea()) {
    if (Core18()) {
      CoreInstruction(0x9EA6);
      CoreInstruction(0x9CA6);
    }
    for (int i = 0; i < d.DataSize; ++i) {
      if (DataTaken(i)) {
        if (Core18()) SetDataAddress(i);
        const uint32_t read = ReadDataByte();
        const uint32_t want = DataImage[i] & 0xFF;
        if (read != want &&
            StopsVerify(Format("Data verify error at %04X.\n%04X should be %04X.\nContinue verifying?", i, read,
                               want)))
          return false;
      }
      NextAddress();
      if (!Step(static_cast<int64_t>(i) + d.CodeSize, CodeAndData())) return false;
    }
  }

  if (IDArea()) {
    if (d.CoreType == 14) LoadConfiguration();
    TTablePointer id(0x200000);
    for (int c = 0; c < d.IDSize; ++c) {
      if (IDTaken(c)) {
        id.Before(c);
        const uint32_t read = ReadWord();
        id.After(c, true);
        if (read != Masked(IDImage[c]) &&
            StopsVerify(Format("ID verify error at %04X.\n%04X should be %04X.\nContinue verifying?", c, read,
                               Masked(IDImage[c]))))
          return false;
      }
      NextAddress();
      if (!StepNoProgress()) return false;
    }
  }

  if (ProgramOptions.ProgramConfiguration) {
    BuildConfiguration();
    if (Core18()) {
      SetTablePointer(0x300000);
      for (int i = 0; i < d.ConfigSize; ++i) {
        const uint32_t read = ReadWord();
        const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[i]);
        // Words the image leaves empty are skipped, and only the masked bits are compared.
        if (ConfigWords[i] == EmptyEntry || ((read ^ ConfigWords[i]) & mask) == 0) continue;
        if (StopsVerify(Format("Configuration%01d verify error.\n%04X should be %04X.\nContinue verifying?", i + 1,
                               read, ConfigWords[i] & 0xFFFF)))
          return false;
      }
    } else if (ConfigWords[0] != EmptyEntry) {
      const uint32_t read = ReadConfiguration();
      if (!Reclaimed(read)) return false;
      const uint32_t mask = static_cast<uint32_t>(d.ConfigMask[0]);
      if (((read ^ ConfigWords[0]) & mask) != 0)
        return Fail(Format("Configuration verify error.\n%04X should be %04X.", read, ConfigWords[0] & 0xFFFF));
    }
  }
  Finish();
  if (PortLost()) return false;
  return true;
}

bool ReadDevice() {
  CancelRequested = false;
  ShowDialog("Reading...");
  if (!StartOperation(TKind::Read)) {
    CloseDialog();
    return false;
  }
  const TDeviceParameters& d = D();
  // Read takes every location, whatever the options or images say.
  for (int i = 0; i < d.CodeSize; ++i) {
    CodeImage[i] = ReadWord();
    NextAddress();
    if (!Step(i, CodeAndData())) return false;
  }
  if (d.DataSize != 0) {
    if (Core18()) {
      CoreInstruction(0x9EA6);
      CoreInstruction(0x9CA6);
    }
    for (int j = 0; j < d.DataSize; ++j) {
      if (Core18()) SetDataAddress(j);
      DataImage[j] = ReadDataByte();
      NextAddress();
      if (!Step(static_cast<int64_t>(j) + d.CodeSize, CodeAndData())) return false;
    }
  }
  if (d.CoreType == 14) LoadConfiguration();
  // This points the reads at the ID area: the table pointer on core 18, the configuration address
  // on core 14.
  if (Core18()) SetTablePointer(0x200000);
  for (int j = 0; j < d.IDSize; ++j) {
    IDImage[j] = ReadWord();
    NextAddress();
    if (!StepNoProgress()) return false;
  }
  if (ProgramOptions.UpdateConfiguration) {
    const uint32_t config = ReadConfiguration();
    if (!Reclaimed(config)) return false;
    // Only cores other than 18 take the value read into ConfigWords[0].
    if (!Core18()) ConfigWords[0] = config;
  }
  Finish();
  if (PortLost()) return false;
  return true;
}

bool BlankCheck(bool messages) {
  CancelRequested = false;
  ShowDialog("Blank Checking...");
  if (!StartOperation(TKind::Blank)) {
    CloseDialog();
    return false;
  }
  const TDeviceParameters& d = D();
  TTablePointer code(0);
  // Expected becomes -1 + 1 = 0, so Before(0) loads nothing.
  code.After(-1, true);  // the start of the operation loaded 0
  for (int i = 0; i < d.CodeSize; ++i) {
    // The calibration word is not checked, so its value never counts against blankness.
    if (i != d.OscCalAddr) {
      code.Before(i);
      const uint32_t value = ReadWord();
      code.After(i, true);
      if (value != BlankWord()) {
        // A word read from a lost port is no real value, so the port failure is reported in place
        // of "not blank".
        if (PortLost()) return false;
        Finish();
        if (messages) WarningBox(Format("Device not blank at %04X = %04X.", i, value));
        return false;
      }
    }
    NextAddress();
    // Only code is checked, so progress runs over CodeSize alone.
    if (!Step(i, d.CodeSize)) return false;
  }
  Finish();
  if (PortLost()) return false;
  if (messages) InformationBox("This device is blank.");
  return true;
}
