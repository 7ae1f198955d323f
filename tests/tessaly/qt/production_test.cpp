// What a production line relies on, from the program itself over the
// simulated programmer: the serial number that is used up is the one in
// the part, the counters count every Program, and what the part receives
// is what the file holds (its data EEPROM layout, its blank padding past
// the end of the part). The runs that need no answer start the tessaly
// executable with -p -x and read the part's memories after it ended; the
// ones that ask or refuse run the main window with the test's answers.
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>
#include <fstream>
#include <map>

#include "Code.h"
#include "Count.h"
#include "process_bench.h"
#include "ts_hexfile.h"
#include "window_bench.h"

namespace {

// The 16F84A file of the report: code 3000..300B, ID words 1..4, data
// EEPROM 11 22 33 and the configuration word 3FF1.
constexpr const char* F84Hex =
    ":100000000030013002300330043005300630073054\n"
    ":08001000083009300A300B3002\n"
    ":084000000100020003000400AE\n"
    ":0642000011002200330052\n"
    ":02400E00F13F80\n"
    ":00000001FF\n";

// Settings that keep a -p -x run free of boxes.
constexpr const char* Quiet =
    "[Options]\nSkipBlankCheck=1\nDisableCompletion=1\nAutoPortDetect=1\n";

// A PIC18F452 file: a GOTO at 0 and the data record `bytes` (8 bytes) at
// 0xF00000.
std::string EepromHex(const QString& bytes) {
  int sum = 8;
  for (int i = 0; i < 16; i += 2) sum += bytes.mid(i, 2).toInt(nullptr, 16);
  return (":020000040000FA\n:0400000000EF00F01D\n:0200000400F00A\n:08000000" + bytes +
          QString("%1").arg((-sum) & 0xFF, 2, 16, QChar('0')).toUpper() + "\n:00000001FF\n")
      .toStdString();
}

// The questions among the boxes shown.
size_t Questions(const TScriptedDialogs& d) {
  size_t n = 0;
  for (const TShownBox& x : d.Boxes) n += x.Question;
  return n;
}

// One memory cell of the part after the run: "code 0003" -> 0x3003.
using TCells = std::map<QString, unsigned>;

struct TRun {
  int Status = -1;
  TCells Part;
  QString Settings;  // the settings file as the program left it
  QString Output;
};

// tessaly `args` over the simulated `chip`, `settings` as its settings
// file and `hex` as image.hex (named by "%f" among the arguments).
TRun Run(const QString& chip, QStringList args, const std::string& settings, const std::string& hex) {
  TProcessBench b;
  std::ofstream(b.SettingsFile().toStdString()) << settings;
  std::ofstream(b.Path("image.hex").toStdString()) << hex;
  for (QString& a : args) a.replace("%f", b.Path("image.hex"));
  qputenv("VORRA_SIM_DUMP", b.Path("part.txt").toLocal8Bit());
  auto p = b.Start(TESSALY_EXECUTABLE, args, false, chip);
  qunsetenv("VORRA_SIM_DUMP");
  TRun r;
  r.Status = TProcessBench::Ended(*p);
  r.Output = QString::fromUtf8(p->readAllStandardError());
  QFile dump(b.Path("part.txt"));
  if (dump.open(QIODevice::ReadOnly))
    for (const QByteArray& line : dump.readAll().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() == 3) r.Part[QString("%1 %2").arg(f[0], f[1])] = f[2].toUInt(nullptr, 16);
    }
  QFile s(b.SettingsFile());
  if (s.open(QIODevice::ReadOnly)) r.Settings = QString::fromUtf8(s.readAll());
  return r;
}

QString Why(const TRun& r) {
  QString cells;
  for (const auto& [k, v] : r.Part) cells += QString("%1=%2 ").arg(k).arg(v, 0, 16);
  return QString("status %1\n%2\n%3").arg(r.Status).arg(r.Output, cells);
}

}  // namespace

class ProductionTest : public QObject {
  Q_OBJECT

private slots:
  // Program Serial Number writes its locations whatever the area's own
  // option says (the area left out here), Verify After Programming reads
  // them back, and the number moves on once.
  void serialNumberReachesThePart_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("target");   // the settings' target keys
    QTest::addColumn<QString>("options");  // the area's option, off
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("untouched");  // cells of the file's area, not written
    QTest::newRow("ID, Program/Verify ID off (its start state)")
        << "PIC16F84A" << "WriteSNToID=1\n" << "ProgramID=0\n" << QStringList{"id 0000=3434", "id 0001=3412"}
        << QStringList{"id 0002=3FFF", "id 0003=3FFF"};
    QTest::newRow("Code, Program/Verify Code off")
        << "PIC16F84A" << "StartingLocation=1022\n" << "ProgramCode=0\n"
        << QStringList{"code 03FE=3434", "code 03FF=3412"} << QStringList{"code 0000=none"};
    // The range ends on the factory calibration word: it stays the part's
    // own while Program Oscillator Calibration is off.
    QTest::newRow("Code over the calibration word, Program Oscillator Calibration off")
        << "PIC12F675" << "StartingLocation=1022\n" << "ProgramOscillatorCalibration=0\n"
        << QStringList{"code 03FE=3434", "code 0000=3000"} << QStringList{"code 03FF=3480"};
    QTest::newRow("EE, Program/Verify Data off")
        << "PIC16F84A" << "WriteSNToEE=1\nStartingLocation=5\n" << "ProgramData=0\n"
        << QStringList{"data 0005=34", "data 0006=12"} << QStringList{"data 0000=FF", "data 0001=FF"};
    // Block writes: the number inside a block, the rest of it left alone.
    QTest::newRow("PIC18 code, Program/Verify Code off")
        << "PIC18F452" << "StartingLocation=17\n" << "ProgramCode=0\n"
        << QStringList{"code 0011=3434", "code 0012=3412"} << QStringList{"code 0000=none", "code 0010=none"};
    QTest::newRow("PIC18 ID, Program/Verify ID off")
        << "PIC18F452" << "WriteSNToID=1\n" << "ProgramID=0\n" << QStringList{"id 0000=3434", "id 0001=3412"}
        << QStringList{"id 0002=FFFF", "id 0003=FFFF"};
  }
  void serialNumberReachesThePart() {
    QFETCH(QString, chip);
    QFETCH(QString, target);
    QFETCH(QString, options);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, untouched);
    // The PIC18 file: two code words and ID words 1..4.
    const std::string hex = !chip.startsWith("PIC18")
                                ? F84Hex
                                : ":020000040000FA\n:0400000000EF00F01D\n:020000040020DA\n"
                                  ":080000000100020003000400EE\n:00000001FF\n";
    const std::string settings = "[SerialNumber]\nSerialNumber=4660\nIncrementBy=1\nNumberLocations=2\n" +
                                 target.toStdString() + "\n" + Quiet + "ProgramSerialNumber=1\n" +
                                 "VerifyAfterProgramming=1\n" + options.toStdString() + "\n[Device]\nDevice=" +
                                 chip.toStdString() + "\n";
    const TRun r = Run(chip, {"-d" + chip, "-p", "-x", "%f"}, settings, hex);
    QVERIFY2(r.Status == 0, qPrintable(Why(r)));
    for (const QString& c : cells + untouched) {
      const QStringList kv = c.split('=');
      if (kv[1] == "none")
        QVERIFY2(!r.Part.count(kv[0]), qPrintable(c + "\n" + Why(r)));
      else
        QVERIFY2(r.Part.count(kv[0]) && r.Part.at(kv[0]) == kv[1].toUInt(nullptr, 16), qPrintable(c + "\n" + Why(r)));
    }
    QVERIFY2(r.Settings.contains("\nSerialNumber=4661\n"), qPrintable(r.Settings));
  }

  // Cells past the end of the part that hold the blank value are a tool's
  // padding: the file programs without a box, the rest as it stands.
  void blankPaddingPastTheEndPrograms_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QStringList>("cells");
    // The end of a compiler's PIC18F452 image: its last byte, FF, is at
    // 0x8000, one past the 32K bytes of flash.
    QTest::newRow("PIC18 code, an erased byte at 0x8000")
        << "PIC18F452"
        << ":020000040000FA\n:0400000000EF00F01D\n:067FFB00A44ED71200FFA6\n:00000001FF\n"
        << QStringList{"code 0000=EF00", "code 0001=F000", "code 3FFD=A4FF", "code 3FFE=D74E", "code 3FFF=0012"};
    // 255 bytes of data EEPROM for a part of 64: bytes 64 on are FF.
    QString data = ":FF420000";
    int sum = 0xFF + 0x42;
    for (int i = 0; i < 255; ++i) {
      const int b = i >= 128 ? 0xFF : (i % 2 ? 0x00 : i / 2);
      data += QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
      sum += b;
    }
    data += QString("%1\n").arg((-sum) & 0xFF, 2, 16, QChar('0')).toUpper();
    QTest::newRow("14-bit data EEPROM, 255 bytes for 64, the rest FF")
        << "PIC16F84A" << ":020000003000CE\n" + data + ":00000001FF\n"
        << QStringList{"code 0000=0030", "data 0000=00", "data 0005=05", "data 003F=3F"};
  }
  void blankPaddingPastTheEndPrograms() {
    QFETCH(QString, chip);
    QFETCH(QString, hex);
    QFETCH(QStringList, cells);
    const std::string settings = std::string(Quiet) + "\n[Device]\nDevice=" + chip.toStdString() + "\n";
    const TRun r = Run(chip, {"-d" + chip, "-p", "-x", "%f"}, settings, hex.toStdString());
    QVERIFY2(r.Status == 0, qPrintable(Why(r)));
    for (const QString& c : cells) {
      const QStringList kv = c.split('=');
      QVERIFY2(r.Part.count(kv[0]) && r.Part.at(kv[0]) == kv[1].toUInt(nullptr, 16), qPrintable(c + "\n" + Why(r)));
    }
  }

  // Three Programs with Reread File Before Programming: the Count window
  // shows all three.
  void countersGoOnWhenTheFileIsReread() {
    TWindowBench b;
    b.Start("PIC16F84A", nullptr, {"-dPIC16F84A"});
    const QString f = b.Path("f84.hex");
    std::ofstream(f.toStdString()) << F84Hex;
    b.D->Name = f;
    b.W->FileOpenItem->trigger();
    b.W->findChild<QAction*>("OptionsRereadFileItem")->trigger();
    b.W->findChild<QAction*>("OptionsSkipBlankCheckItem")->trigger();
    QVERIFY(ProgramOptions.RereadFile && ProgramOptions.SkipBlankCheck);
    for (int i = 0; i < 3; ++i) b.W->RunProgramItem->trigger();
    QVERIFY2(b.D->Has("Programming complete."), b.D->Texts().c_str());
    QCOMPARE(b.Chip.Mid->Word(11), uint16_t(0x300B));
    QCOMPARE(b.W->CountForm->CSpinEditProgramAttempts->value(), 3);
    QCOMPARE(b.W->CountForm->CSpinEditProgramSuccess->value(), 3);
    // Opening a file is a new start.
    b.W->FileOpenItem->trigger();
    QCOMPARE(b.W->CountForm->CSpinEditProgramAttempts->value(), 0);
  }

  // Reread File Before Programming with no current file asks for one: that
  // file is a new start, as File > Open is, whatever the counters held.
  void countersStartAgainWhenRereadOpensANewFile() {
    TWindowBench b;
    b.Start("PIC16F84A", nullptr, {"-dPIC16F84A"});
    const QString f = b.Path("f84.hex");
    std::ofstream(f.toStdString()) << F84Hex;
    b.W->findChild<QAction*>("OptionsRereadFileItem")->trigger();
    b.W->findChild<QAction*>("OptionsSkipBlankCheckItem")->trigger();
    QVERIFY(ProgramOptions.RereadFile && ProgramOptions.SkipBlankCheck && FileState.FileName.empty());
    b.W->CountForm->CSpinEditProgramAttempts->setValue(7);
    b.W->CountForm->CSpinEditProgramSuccess->setValue(6);
    b.D->Name = f;
    b.W->RunProgramItem->trigger();
    QVERIFY2(b.D->Has("Programming complete."), b.D->Texts().c_str());
    QCOMPARE(b.Chip.Mid->Word(11), uint16_t(0x300B));
    QCOMPARE(b.W->CountForm->CSpinEditProgramAttempts->value(), 1);
    QCOMPARE(b.W->CountForm->CSpinEditProgramSuccess->value(), 1);
  }

  // A PIC18 file whose data EEPROM both layouts read into the part, with
  // different bytes: the user is asked which layout it was written in and
  // the answer decides what View > Data shows and Program writes. A file
  // that one layout only fits is read that way without a question.
  void pic18DataLayoutIsAskedWhenTheFileReadsBothWays_data() {
    QTest::addColumn<QString>("bytes");  // the data record's 8 bytes at 0xF00000
    QTest::addColumn<int>("answer");     // 1 Yes, 0 No, -1 no question
    QTest::addColumn<QString>("view");
    QTest::addColumn<QList<int>>("part");  // data EEPROM 0-8
    QTest::newRow("two bytes a location (Yes)")
        << "1000200030004000" << 1 << "0000- 10 20 30 40 "
        << QList<int>{0x10, 0x20, 0x30, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    QTest::newRow("one byte a location (No)")
        << "1000200030004000" << 0 << "0000- 10 00 20 00 30 00 40 00 "
        << QList<int>{0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 0xFF};
    QTest::newRow("a high byte not 00: one byte a location only")
        << "1000200030004001" << -1 << "0000- 10 00 20 00 30 00 40 01 "
        << QList<int>{0x10, 0, 0x20, 0, 0x30, 0, 0x40, 1, 0xFF};
  }
  void pic18DataLayoutIsAskedWhenTheFileReadsBothWays() {
    QFETCH(QString, bytes);
    QFETCH(int, answer);
    QFETCH(QString, view);
    QFETCH(QList<int>, part);
    TWindowBench b;
    b.Start("PIC18F452", nullptr, {"-dPIC18F452"});
    const QString f = b.Path("ee.hex");
    std::ofstream(f.toStdString()) << EepromHex(bytes);
    b.W->ViewDataItem->trigger();
    b.D->Boxes.clear();
    if (answer >= 0) b.D->Answers.push_back(answer == 1);
    b.D->Name = f;
    b.W->FileOpenItem->trigger();
    std::vector<TShownBox> questions;
    for (const TShownBox& x : b.D->Boxes)
      if (x.Question) questions.push_back(x);
    if (answer < 0) {
      QVERIFY2(questions.empty(), b.D->Texts().c_str());
    } else {
      QCOMPARE(questions.size(), size_t(1));
      QCOMPARE(questions[0].Caption, std::string("Tessaly"));
      QCOMPARE(questions[0].Icon, TBoxIcon::Question);
      QCOMPARE(questions[0].Text,
               std::string("The data EEPROM records fit two layouts:\n"
                           "Tessaly's, two bytes a location: 4 locations;\n"
                           "one byte a location, as compilers write: 8 locations.\n"
                           "Read them in Tessaly's layout?"));
    }
    const QString shown = b.W->DataForm->RichEdit()->toPlainText();
    QVERIFY2(shown == view, qPrintable(shown + "\n" + QString::fromStdString(b.D->Texts())));
    b.D->Boxes.clear();
    b.W->RunProgramItem->trigger();
    QVERIFY2(b.D->Has("Programming complete."), b.D->Texts().c_str());
    for (int i = 0; i < part.size(); ++i) QCOMPARE(int(b.Chip.P18->DataByte(i)), part[i]);
    QCOMPARE(b.Chip.P18->CodeWord(1), uint16_t(0xF000));
  }

  // The layout answer given when the file was opened (File > Open or the
  // command line) holds for every Program that rereads it: no second
  // question, the same bytes in every part. A file saved by this program
  // is read in its own layout; one changed to fit one layout only is read
  // that way; File > Open asks again.
  void pic18DataLayoutAnswerHoldsOnReread_data() {
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<bool>("yes");         // the answer when the file is opened
    QTest::addColumn<QString>("then");     // "save", or the data record the file gets
    QTest::addColumn<QList<int>>("part");  // data EEPROM 0-8 after each Program
    const QList<int> two = {0x10, 0x20, 0x30, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const QList<int> one = {0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 0xFF};
    QTest::newRow("File > Open, Yes") << false << true << "" << two;
    QTest::newRow("File > Open, No") << false << false << "" << one;
    QTest::newRow("command line, Yes") << true << true << "" << two;
    QTest::newRow("command line, No") << true << false << "" << one;
    QTest::newRow("No, then File > Save") << false << false << "save" << one;
    QTest::newRow("Yes, then the file fits one layout only")
        << false << true << "1000200030004001" << QList<int>{0x10, 0, 0x20, 0, 0x30, 0, 0x40, 1, 0xFF};
  }
  void pic18DataLayoutAnswerHoldsOnReread() {
    QFETCH(bool, commandLine);
    QFETCH(bool, yes);
    QFETCH(QString, then);
    QFETCH(QList<int>, part);
    TWindowBench b;
    const QString f = b.Path("ee.hex");
    std::ofstream(f.toStdString()) << EepromHex("1000200030004000");
    auto dialogs = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs* d = dialogs.get();
    d->Name = f;
    d->Answers.push_back(yes);
    b.Start("PIC18F452", std::move(dialogs),
            commandLine ? QStringList{"-dPIC18F452", f} : QStringList{"-dPIC18F452"});
    b.D = d;
    if (!commandLine) b.W->FileOpenItem->trigger();
    QVERIFY2(Questions(*d) == 1, d->Texts().c_str());
    if (then == "save")
      b.W->FileSaveItem->trigger();
    else if (!then.isEmpty())
      std::ofstream(f.toStdString()) << EepromHex(then);
    b.W->findChild<QAction*>("OptionsRereadFileItem")->trigger();
    b.W->findChild<QAction*>("OptionsSkipBlankCheckItem")->trigger();
    QVERIFY(ProgramOptions.RereadFile && ProgramOptions.SkipBlankCheck);
    for (int run = 0; run < 2; ++run) {
      // A question asked again would be answered the other way.
      d->Boxes.clear();
      d->Answers = {!yes};
      b.W->RunProgramItem->trigger();
      QVERIFY2(Questions(*d) == 0, d->Texts().c_str());
      QVERIFY2(d->Has("Programming complete."), d->Texts().c_str());
      for (int i = 0; i < part.size(); ++i) QCOMPARE(int(b.Chip.P18->DataByte(i)), part[i]);
    }
    d->Boxes.clear();
    d->Answers = {yes};
    std::ofstream(f.toStdString()) << EepromHex("1000200030004000");
    b.W->FileOpenItem->trigger();
    QVERIFY2(Questions(*d) == 1, d->Texts().c_str());
  }

  // A file with data past the end of the part that is not blank: the size
  // box, and -p -x programs nothing (the window stays open, status 1).
  void dataPastTheEndIsRefused_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("hex");
    // The compiler's last record with a 00 in place of its padding.
    QTest::newRow("PIC18 code, 00 at 0x8000")
        << "PIC18F452" << ":020000040000FA\n:0400000000EF00F01D\n:067FFB00A44ED7120000A5\n:00000001FF\n";
    // 255 bytes of data EEPROM for a part of 64, location 100 holding 5A.
    QString data = ":FF420000";
    int sum = 0xFF + 0x42;
    for (int i = 0; i < 255; ++i) {
      const int v = i == 200 ? 0x5A : i >= 128 ? 0xFF : (i % 2 ? 0x00 : i / 2);
      data += QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
      sum += v;
    }
    data += QString("%1\n").arg((-sum) & 0xFF, 2, 16, QChar('0')).toUpper();
    QTest::newRow("14-bit data EEPROM, 5A at location 100 of 64")
        << "PIC16F84A" << ":020000003000CE\n" + data + ":00000001FF\n";
  }
  void dataPastTheEndIsRefused() {
    QFETCH(QString, device);
    QFETCH(QString, hex);
    TWindowBench b;
    const QString f = b.Path("past.hex");
    std::ofstream(f.toStdString()) << hex.toStdString();
    b.Start(device.toStdString(), nullptr, {"-d" + device, "-p", "-x", f});
    QVERIFY2(b.D->Has("File length exceeds selected device's memory size."), b.D->Texts().c_str());
    QVERIFY(b.W->isVisible());
    QCOMPARE(b.W->ExitStatus(), 1);
    if (b.Chip.P18) {
      QCOMPARE(b.Chip.P18->CodeWord(0), uint16_t(0xFFFF));
    } else {
      QCOMPARE(b.Chip.Mid->Word(0), b.Chip.Mid->Blank());
      QCOMPARE(int(b.Chip.Mid->DataByte(0)), 0xFF);
    }
  }
};

QTEST_MAIN(ProductionTest)
#include "production_test.moc"
