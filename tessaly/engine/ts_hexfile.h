// Intel HEX files: reading a file into the memory images, writing the
// images out, and the bookkeeping of the current file (window caption,
// recent-file entries). No widget code: questions and boxes go through
// Ui() (ts_ui.h), view refreshes through RunHost().RefreshViews() (ts_run.h).
//
// How the main window uses it:
// - File > Open: the open dialog's name goes to OpenFile(); a recent entry
//   FileNameN calls OpenFile(FileState.Recent[N-1]). Afterwards the window
//   takes its caption from FileState.Caption and shows the four recent
//   entries (FileState.Recent/RecentVisible, FileState.SeparatorVisible).
// - File > Save: FileState.FileName empty -> Save As, else WriteHexFile().
//   File > Save As: the save dialog's name goes to SaveFileAs(), which asks
//   "File already exists. Overwrite?" itself.
// - File > New: NewFile(). Reread File Before Programming: OpenFile() of
//   the current name.
// - The checksum question ("File checksum error." / "Continue anyway?") is
//   Ui().AskOkCancel; the main window's TTessalyUi answers it with a box.
//   A PIC18 data EEPROM that reads into the part both as this program saves
//   it (two bytes a location) and one byte a location, with different
//   bytes, is asked about with Ui().AskYesNo (Yes: two bytes a location).
//   The answer stays with the file: Reread File Before Programming reads it
//   with OpenFile(name, fits, true) and is not asked again.
#pragma once

#include <string>

// How a PIC18 data EEPROM that reads both ways is read: the user's answer,
// or Ask while there is none.
enum class TDataLayout { Ask, TwoBytes, OneByte };

struct TFileState {
  std::string FileName;             // current file, "" for none; both dialogs' FileName
  std::string Caption = "Tessaly";  // the main window's caption
  std::string Recent[4];            // FileName1 .. FileName4
  bool RecentVisible[4] = {false, false, false, false};
  bool SeparatorVisible = false;    // FileSeparator above the entries
  // The layout FileName's data EEPROM was read in when the user was asked
  // (or that this program saved it in); Ask when nobody was asked.
  TDataLayout DataLayout = TDataLayout::Ask;
};
extern TFileState FileState;

// Reads a file into the images for DeviceParameters' core; false when it
// cannot be opened, holds no record, ends before its end record, or the
// user cancels after a checksum error (after the last three the images are
// cleared by NewFile: nothing half read stays looking loaded). Cells past
// the end of the part's code or data EEPROM that hold the blank value are
// dropped; any other cell there gives the size warning, after which the
// result is still true and `fits`, when given, false. `layout`, when given
// and holding an answer, answers the data layout question instead of the
// user; when the user is asked, it receives the answer. The program counters
// start again at every read but a `reread` of the file being produced.
bool ReadHexFile(const std::string& name, bool* fits = nullptr, TDataLayout* layout = nullptr,
                 bool reread = false);
// Writes the images; false (after "Unable to create file." or "Unable to
// write file.") when the file cannot be created or written.
bool WriteHexFile(const std::string& name);

// The name with ".hex" appended when its file name (not its folder) has no '.'.
std::string WithDefaultExtension(const std::string& name);
// "Tessaly - name", or "Tessaly - ..." and the name's last 25 characters.
std::string CaptionFor(const std::string& name);

// Default extension, ReadHexFile, then current name, caption and recent
// entries; `fits` as for ReadHexFile. A `reread` of the current file reads
// its data EEPROM in the layout chosen when it was opened, without asking
// again, and leaves the counters going on; any other open asks afresh and
// starts them again.
bool OpenFile(const std::string& name, bool* fits = nullptr, bool reread = false);
// Default extension, the overwrite question, WriteHexFile, then current name
// and caption; a file that cannot be written leaves both as they were. The
// saved file's data EEPROM is in this program's own layout.
bool SaveFileAs(const std::string& name);
// No current file: caption "Tessaly", images emptied (the configuration
// words too with Update Configuration), views, menu and counters refreshed.
void NewFile();
