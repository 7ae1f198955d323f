#include "ts_hexfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string_view>
#include <vector>

#include "ts_devdb.h"
#include "ts_images.h"
#include "ts_options.h"
#include "ts_run.h"
#include "ts_ui.h"

TFileState FileState;

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a record line after its ':' (count, address, type, data,
// checksum); false when the line is no well-formed record.
bool ParseRecord(const std::string& line, std::vector<uint8_t>& bytes) {
  size_t end = line.size();
  while (end > 1 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  bytes.clear();
  if ((end - 1) % 2 != 0) return false;
  for (size_t i = 1; i < end; i += 2) {
    const int hi = HexValue(line[i]), lo = HexValue(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes.size() >= 5 && bytes.size() == 5u + bytes[0];
}

// A code word that holds nothing: the core's blank value (a word wider
// than the core counts by its core's bits).
bool BlankCode(uint32_t v) {
  const int core = DeviceParameters.CoreType;
  const uint32_t blank = core == 12 ? 0xFFF : core == 14 ? 0x3FFF : 0xFFFF;
  return (v & blank) == blank;
}

bool ChecksumRight(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum == 0;
}

// PIC18 data EEPROM: byte addresses 0xF00000 up. This program writes
// location i at 0xF00000 + 2i with a 00 byte after it; compilers write one
// byte per location at 0xF00000 + i.
constexpr uint32_t EepromBase18 = 0xF00000;
constexpr uint32_t EepromEnd18 = EepromBase18 + 2 * 1024;

// True when the EEPROM bytes come in whole pairs, every second byte 00:
// the two-byte layout of this program's own files.
bool TwoByteLayout(const std::map<uint32_t, uint8_t>& eeprom) {
  if (eeprom.empty()) return false;
  for (const auto& [offset, value] : eeprom) {
    const auto partner = eeprom.find(offset ^ 1);
    if (partner == eeprom.end()) return false;
    if ((offset & 1) && value != 0) return false;
  }
  return true;
}

constexpr uint32_t BlankDataByte = 0xFF;

// Data EEPROM locations and their bytes as one layout reads them.
std::map<uint32_t, uint8_t> Locations(const std::map<uint32_t, uint8_t>& eeprom, bool twoBytes) {
  std::map<uint32_t, uint8_t> at;
  for (const auto& [offset, value] : eeprom)
    if (!twoBytes)
      at[offset] = value;
    else if (!(offset & 1))
      at[offset / 2] = value;
  return at;
}

// A reading the part has room for: nothing but blank bytes past its end.
bool Fits(const std::map<uint32_t, uint8_t>& at) {
  const uint32_t size = static_cast<uint32_t>(std::max(DeviceParameters.DataSize, 0));
  for (const auto& [location, value] : at)
    if (location >= size && value != BlankDataByte) return false;
  return true;
}

// Which layout the file's data EEPROM was written in. A file that only one
// layout reads into the part is read that way; a file that both read, with
// different bytes in the part, can only be told by the one who made it:
// the answer in `layout` when there is one, else the user's, kept there.
bool AskedTwoBytes(const std::map<uint32_t, uint8_t>& eeprom, TDataLayout* layout) {
  if (!TwoByteLayout(eeprom)) return false;
  const std::map<uint32_t, uint8_t> two = Locations(eeprom, true), one = Locations(eeprom, false);
  if (!Fits(one) || two == one) return true;
  if (!Fits(two)) return false;
  if (layout && *layout != TDataLayout::Ask) return *layout == TDataLayout::TwoBytes;
  const bool yes = Ui().AskYesNo(Format("The data EEPROM records fit two layouts:\n"
                                        "Tessaly's, two bytes a location: %zu locations;\n"
                                        "one byte a location, as compilers write: %zu locations.\n"
                                        "Read them in Tessaly's layout?",
                                        two.size(), one.size()),
                                 CaptionInfo, TBoxIcon::Question);
  if (layout) *layout = yes ? TDataLayout::TwoBytes : TDataLayout::OneByte;
  return yes;
}

class TPlacer {
public:
  TPlacer() : core_(DeviceParameters.CoreType), update_(ProgramOptions.UpdateConfiguration) {}

  // Puts every byte read where the core keeps it. Each byte lands by its
  // own address: byte A is the low half of word A/2 when A is even, the
  // high half when odd; a half the file does not give takes the blank byte.
  void Place(const std::map<uint32_t, uint8_t>& bytes, TDataLayout* layout) {
    std::map<uint32_t, uint8_t> eeprom;
    for (auto it = bytes.begin(); it != bytes.end();) {
      const uint32_t word = it->first >> 1;
      int lo = -1, hi = -1;
      for (; it != bytes.end() && (it->first >> 1) == word; ++it) {
        if (core_ == 18 && it->first >= EepromBase18 && it->first < EepromEnd18)
          eeprom[it->first - EepromBase18] = it->second;
        else
          (it->first & 1 ? hi : lo) = it->second;
      }
      if (lo >= 0 || hi >= 0) PlaceWord(word, lo, hi);
    }
    for (const auto& [location, value] : Locations(eeprom, AskedTwoBytes(eeprom, layout))) {
      if (location < 1024)
        DataImage[location] = value;
      else if (value != BlankDataByte)
        Outside = true;
    }
  }

  bool Outside = false;  // bytes at an address this core has no place for

private:
  void PlaceWord(uint32_t w, int lo, int hi) {
    const uint32_t blankHigh = core_ == 12 ? 0x0F : core_ == 14 ? 0x3F : 0xFF;
    const uint32_t low = lo >= 0 ? static_cast<uint32_t>(lo) : 0xFF;
    const uint32_t v = (hi >= 0 ? static_cast<uint32_t>(hi) : blankHigh) << 8 | low;
    const uint32_t codeSize = static_cast<uint32_t>(DeviceParameters.CodeSize);
    switch (core_) {
      case 12: {
        const uint32_t idEnd = codeSize + static_cast<uint32_t>(DeviceParameters.IDSize);
        if (w == 0xFFF) {
          if (update_) ConfigWords[0] = v;
          if (codeSize > 0xFFF) CodeImage[w] = v;
        } else if (w >= codeSize && w < idEnd && w - codeSize < 8) {
          IDImage[w - codeSize] = v;
        } else {
          Code(w, v);  // code, or past the device's memory: the size warning tells
        }
        return;
      }
      case 14:
        if (w >= 0x2000 && w <= 0x2007) {
          IDImage[w - 0x2000] = v;
          if (w == 0x2007 && update_) ConfigWords[0] = v;
        } else if (w >= 0x2100 && w <= 0x24FF) {
          DataImage[w - 0x2100] = low;
        } else {
          Code(w, v);
        }
        return;
      case 17:
        if (w == 0xFE00) {
          if (update_) ConfigWords[0] = v;
        } else {
          Code(w, v);
        }
        return;
      case 18:
        if (w >= 0x100000 && w <= 0x100007)
          IDImage[w - 0x100000] = v;
        else if (w >= 0x180000 && w <= 0x180007) {
          if (update_) ConfigWords[w - 0x180000] = v;
        } else
          Code(w, v);
        return;
      default: Outside = true;
    }
  }

  void Code(uint32_t w, uint32_t v) {
    if (w < 65536)
      CodeImage[w] = v;
    else if (!BlankCode(v))
      Outside = true;
  }

  int core_;
  bool update_;
};

// The record texts of a file being written.
class THexWriter {
public:
  void Record(uint8_t type, uint32_t address, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                                  static_cast<uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    bytes.push_back(static_cast<uint8_t>(0x100 - sum));
    Text += ':';
    for (uint8_t b : bytes) Text += Format("%02X", b);
    Text += "\r\n";
  }

  void Extended(uint32_t upper) {
    Record(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
    upper_ = upper;
  }

  // A data record at a byte address. The 12-, 14- and 17-bit layouts have
  // no upper-address records of their own; a memory size above 32K words
  // gets them wherever the upper address changes, so no word is written
  // over the first 64K bytes.
  void Data(uint32_t byteAddress, const std::vector<uint8_t>& data) {
    if (TrackUpper && byteAddress >> 16 != upper_) Extended(byteAddress >> 16);
    Record(0, byteAddress & 0xFFFF, data);
  }

  // The set entries of entries[0 .. count-1] as data records at file word
  // addresses base + i: a record holds a run of set entries, at most 8, and
  // never goes past a multiple of 8. A word is written low byte first; a
  // data EEPROM entry as its byte and 00. `before` (the upper address)
  // precedes each record when it is not negative.
  void Runs(const uint32_t* entries, int count, uint32_t base, bool dataBytes, int before = -1) {
    for (int i = 0; i < count;) {
      if (entries[i] == EmptyEntry) {
        ++i;
        continue;
      }
      std::vector<uint8_t> data;
      const uint32_t first = base + static_cast<uint32_t>(i);
      do {
        const uint32_t v = entries[i];
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(dataBytes ? 0 : static_cast<uint8_t>(v >> 8));
        ++i;
      } while (i < count && entries[i] != EmptyEntry && (base + static_cast<uint32_t>(i)) % 8 != 0);
      if (before >= 0) Extended(static_cast<uint32_t>(before));
      Data(2 * first, data);
    }
  }

  std::string Text;
  bool TrackUpper = false;

private:
  uint32_t upper_ = 0;
};

std::string HexImageText() {
  const TDeviceParameters& d = DeviceParameters;
  const int core = d.CoreType;
  const int codeSize = std::clamp(d.CodeSize, 0, 65536);
  const int idSize = std::clamp(d.IDSize, 0, 8);
  const int dataSize = std::clamp(d.DataSize, 0, 1024);
  const int configSize = std::clamp(d.ConfigSize, 0, 8);
  THexWriter w;
  w.TrackUpper = core != 18;
  if (core == 17) w.Extended(0);
  if (core == 18) {
    for (int start = 0; start < codeSize; start += 0x8000) {
      w.Extended(static_cast<uint32_t>(start / 0x8000));
      w.Runs(CodeImage + start, std::min(0x8000, codeSize - start), static_cast<uint32_t>(start), false);
    }
  } else {
    w.Runs(CodeImage, codeSize, 0, false);
  }
  if (core == 12) w.Runs(IDImage, idSize, static_cast<uint32_t>(codeSize), false);
  if (core == 14) w.Runs(IDImage, idSize, 0x2000, false);
  if (core == 18) w.Runs(IDImage, idSize, 0, false, 0x0020);
  if (core == 14) w.Runs(DataImage, dataSize, 0x2100, true);
  if (core == 18 && dataSize != 0) {
    w.Extended(0x00F0);
    w.Runs(DataImage, dataSize, 0, true);
  }
  const std::vector<uint8_t> word0 = {static_cast<uint8_t>(ConfigWords[0]), static_cast<uint8_t>(ConfigWords[0] >> 8)};
  if (core == 12) w.Data(0x1FFE, word0);
  if (core == 14) w.Data(0x400E, word0);
  if (core == 17) {
    w.Extended(1);
    w.Data(0x1FC00, word0);
  }
  if (core == 18) {
    w.Extended(0x0030);
    w.Runs(ConfigWords, configSize, 0, false);
  }
  w.Record(1, 0, {});
  return w.Text;
}

// The start of the last `count` characters of a UTF-8 text.
size_t LastCharacters(const std::string& s, size_t count) {
  size_t pos = s.size();
  for (size_t n = 0; n < count && pos > 0; ++n) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  }
  return pos;
}

// The file a save writes: a symbolic link is followed to the file it names
// (also one not made yet), so the link stays and that file gets the text.
// A chain of links that never ends stays a link; saving onto it fails.
std::string SaveTarget(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {  // as many links in a row as the kernel follows
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) return path;
    to.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A new, hidden file beside `target` that no other file has the name of;
// -1 when the folder takes no new file.
int CreateBeside(const std::string& target, std::string& temporary) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Short enough that the added dot and number keep it within a file name's length.
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1, 200);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + base + "." + std::to_string(random() % 1000000u) + ".tmp";
    // 0666 and the user's umask, as for any file the user makes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

enum class TSaveResult { Saved, CannotCreate, CannotWrite };

// Puts `text` in place of the file `name` names. A regular file is replaced
// whole, by a rename, only once the new text is written and flushed to the
// disk: a full disk or an I/O error leaves the file as it was, not cut
// short. A device or a pipe holds no contents to keep and is written
// straight.
TSaveResult ReplaceFile(const std::string& name, const std::string& text) {
  const std::string target = SaveTarget(name);
  struct stat old;
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return TSaveResult::CannotCreate;
  if (existed && S_ISDIR(old.st_mode)) return TSaveResult::CannotCreate;
  if (existed && !S_ISREG(old.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return TSaveResult::CannotCreate;
    const bool written = WriteWhole(fd, text);
    return ::close(fd) == 0 && written ? TSaveResult::Saved : TSaveResult::CannotWrite;
  }
  // The rename needs only the folder's permission; a file the user may not
  // write stays refused, as writing into it would be.
  if (existed && ::access(target.c_str(), W_OK) != 0) return TSaveResult::CannotCreate;

  std::string temporary;
  int fd = CreateBeside(target, temporary);
  if (fd < 0) return TSaveResult::CannotCreate;
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);  // the file keeps its permissions
  bool ok = WriteWhole(fd, text) && ::fsync(fd) == 0;
  // close() can be the first to report a failed write on some file systems.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return TSaveResult::CannotWrite;
  }
  // The rename itself reaches the disk; the text is saved already if this fails.
  fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return TSaveResult::Saved;
}

}  // namespace

bool ReadHexFile(const std::string& name, bool* fits, TDataLayout* layout, bool reread) {
  if (fits) *fits = true;
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(name, ec)) in.open(name, std::ios::binary);
  if (!in.is_open()) {
    WarningBox("Unable to open file.\n" + name);
    return false;
  }
  ClearBuffers();
  if (ProgramOptions.UpdateConfiguration) ClearConfiguration();
  // The latest contents of the file in production are not a new run.
  if (!reread) ResetCounters();

  std::map<uint32_t, uint8_t> bytes;
  uint32_t base = 0;
  std::string line;
  std::vector<uint8_t> r;
  bool anyRecord = false, ended = false;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] != ':') continue;
    const bool wellFormed = ParseRecord(line, r);
    if (!wellFormed || !ChecksumRight(r)) {
      if (!Ui().AskOkCancel("File checksum error.\nContinue anyway?", CaptionError, TBoxIcon::Error)) {
        in.close();
        NewFile();
        return false;
      }
      if (!wellFormed) continue;  // nothing in it can be trusted to be where it says
    }
    anyRecord = true;
    const uint8_t count = r[0], type = r[3];
    const uint32_t address = static_cast<uint32_t>(r[1]) << 8 | r[2];
    if (type == 1) ended = true;  // reading goes on: records after it still count
    if (type == 0) {
      for (uint32_t k = 0; k < count; ++k) bytes[base + address + k] = r[4 + k];
    } else if ((type == 4 || type == 2) && count == 2) {
      const uint32_t v = static_cast<uint32_t>(r[4]) << 8 | r[5];
      base = type == 4 ? v << 16 : v << 4;
    }
  }
  in.close();
  // Empty, text, any other binary file, or a HEX image cut short (a copy or
  // a download that stopped): what was read is not the file that was meant.
  if (!anyRecord || !ended) {
    NewFile();
    WarningBox((anyRecord ? "File ends without its end record.\n" : "File holds no HEX records.\n") + name);
    return false;
  }

  TPlacer placer;
  placer.Place(bytes, layout);
  // Past the end of the part: blank cells (a tool's padding of the last
  // row) are dropped, anything else is data the part has no room for.
  bool beyond = placer.Outside;
  for (int i = std::max(DeviceParameters.CodeSize, 0); i < 65536; ++i) {
    if (CodeImage[i] == EmptyEntry) continue;
    if (BlankCode(CodeImage[i]))
      CodeImage[i] = EmptyEntry;
    else
      beyond = true;
  }
  for (int i = std::clamp(DeviceParameters.DataSize, 0, 1024); i < 1024; ++i) {
    if (DataImage[i] == EmptyEntry) continue;
    if (DataImage[i] == BlankDataByte)
      DataImage[i] = EmptyEntry;
    else
      beyond = true;
  }
  RunHost().RefreshViews();
  ShowConfiguration();
  if (beyond) WarningBox("File length exceeds selected device's memory size.");
  if (fits) *fits = !beyond;
  return true;
}

bool WriteHexFile(const std::string& name) {
  switch (ReplaceFile(name, HexImageText())) {
    case TSaveResult::Saved: return true;
    case TSaveResult::CannotCreate: ErrorBox("Unable to create file."); return false;
    case TSaveResult::CannotWrite: ErrorBox("Unable to write file."); return false;
  }
  return false;
}

std::string WithDefaultExtension(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  return name.find('.', fileStart) == std::string::npos ? name + ".hex" : name;
}

std::string CaptionFor(const std::string& name) {
  const size_t start = LastCharacters(name, 25);
  if (start == 0) return "Tessaly - " + name;
  return "Tessaly - ..." + name.substr(start);
}

bool OpenFile(const std::string& given, bool* fits, bool reread) {
  const std::string name = WithDefaultExtension(given);
  // Asked again on every Program, the question is a box per part and a
  // chance to program the data EEPROM in the other layout.
  const bool again = reread && name == FileState.FileName;
  TDataLayout layout = again ? FileState.DataLayout : TDataLayout::Ask;
  if (!ReadHexFile(name, fits, &layout, again)) return false;
  TFileState& f = FileState;
  f.FileName = name;
  f.DataLayout = layout;
  f.Caption = CaptionFor(name);
  if (f.Recent[0] != name) {
    if (f.Recent[1] == name) {
      f.Recent[1] = f.Recent[0];
    } else if (f.Recent[2] == name) {
      f.Recent[2] = f.Recent[1];
      f.Recent[1] = f.Recent[0];
    } else {
      for (int i = 3; i > 0; --i) {
        if (!f.RecentVisible[i - 1]) continue;
        f.Recent[i] = f.Recent[i - 1];
        f.RecentVisible[i] = true;
      }
    }
  }
  f.Recent[0] = name;
  f.RecentVisible[0] = true;
  f.SeparatorVisible = true;
  return true;
}

bool SaveFileAs(const std::string& given) {
  const std::string name = WithDefaultExtension(given);
  if (std::ifstream(name) &&
      !Ui().AskOkCancel("File already exists. Overwrite?", CaptionInfo, TBoxIcon::Question)) {
    FileState.FileName.clear();
    return false;
  }
  if (!WriteHexFile(name)) return false;
  FileState.FileName = name;
  FileState.DataLayout = TDataLayout::TwoBytes;
  FileState.Caption = CaptionFor(name);
  return true;
}

void NewFile() {
  FileState.Caption = "Tessaly";
  FileState.FileName.clear();
  FileState.DataLayout = TDataLayout::Ask;
  ClearBuffers();
  if (ProgramOptions.UpdateConfiguration) ClearConfiguration();
  ResetCounters();
  RunHost().RefreshViews();
  ShowConfiguration();
}
