// Tessaly's exit status, from the program itself run as a script runs it,
// over the preloaded simulation: 0 when everything asked for succeeded, 1
// after a failure (a Program refused because the socket holds another part
// than the selected one, or a command line whose device or file did not
// load, after which -p -x programs nothing), 2 when the window's close cut
// -p -x short. SIGTERM during Program is in close_test.
#include <xcb/xcb.h>

#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "process_bench.h"
#include "x11_bench.h"

namespace {

// Settings that keep the runs free of boxes that would wait for a user:
// the completion message is a beep; no blank check before Program (so the
// first programming mode is the device ID read of the Program).
constexpr const char* QuietSettings =
    "[Options]\nSkipBlankCheck=1\nDisableCompletion=1\nAutoPortDetect=1\n\n[Device]\nDevice=PIC16F84A\n";

// "vorra-sim: at exit: data 0x1F, port closed, N code words set, ...,
// 0 violations" -> N: the words the part holds, once the program left the
// lines at rest, closed the port and broke no timing rule; -1 otherwise.
int WordsSetAtRest(const QString& exitLine) {
  if (!exitLine.startsWith("vorra-sim: at exit: data 0x1F, port closed, ") || !exitLine.endsWith(", 0 violations"))
    return -1;
  const qsizetype at = exitLine.indexOf(" code words set");
  if (at < 0) return -1;
  const qsizetype from = exitLine.lastIndexOf(' ', at - 1) + 1;
  return exitLine.mid(from, at - from).toInt();
}

// What the window manager sends when the user clicks the close button.
bool CloseAsWindowManager(const QByteArray& display, uint32_t window) {
  xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  auto atom = [c](const char* n) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(n)), n), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
  };
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  // Checked, so the server has the request before the connection ends.
  xcb_generic_error_t* error = xcb_request_check(
      c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
  const bool sent = error == nullptr;
  std::free(error);
  xcb_disconnect(c);
  return sent;
}

}  // namespace

class TestExitStatus : public QObject {
  Q_OBJECT

  // Where a box must be closed or the window manager's close sent: Xvfb
  // with openbox, started once.
  TX11Bench X;
  QString xFailure_;
  bool noServer_ = false;

  static void Stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(120'000);
  }

private slots:
  void initTestCase() { xFailure_ = X.Start(noServer_); }

  // -p -x that programs: the program ends by itself with 0.
  void programThatSucceedsExitsZero() {
    TProcessBench b;
    std::ofstream(b.SettingsFile().toStdString()) << QuietSettings;
    std::ofstream(b.Path("small.hex").toStdString()) << TProcessBench::HexImage(64, [](int i) { return 0x3000 + i; });
    auto p = b.Start(TESSALY_EXECUTABLE, {"-dPIC16F84A", "-p", "-x", b.Path("small.hex")}, false, "PIC16F84A");
    QCOMPARE(b.Ended(*p), 0);
    QByteArray seen = p->readAllStandardError();
    const std::optional<QString> exit = b.WaitForLine(*p, seen, "vorra-sim: at exit:");
    QVERIFY2(exit, seen.constData());
    qInfo("%s", qPrintable(*exit));  // what the simulation says was written
    QVERIFY2(WordsSetAtRest(*exit) == 64, qPrintable(*exit));
  }

  // An image of the 16F877 (8192 words) with -dPIC16F877 -p -x on a
  // 16F84A: the device ID read finds a 16F84A, the Program stops before a
  // word is written and the program stays open with its box; the user
  // closes it (SIGTERM does what the close does) and the status is 1.
  void programOnAnotherPartExitsOne() {
    TProcessBench b;
    std::ofstream(b.SettingsFile().toStdString()) << QuietSettings;
    std::ofstream(b.Path("big877.hex").toStdString())
        << TProcessBench::HexImage(8192, [](int i) { return 0x2800 + (i & 0x7FF); });
    auto p = b.Start(TESSALY_EXECUTABLE, {"-dPIC16F877", "-p", "-x", b.Path("big877.hex")}, true, "PIC16F84A");
    QByteArray seen;
    // The part waits in the programming mode of the device ID read; the
    // close is taken only once the read has been answered.
    QVERIFY2(b.WaitForLine(*p, seen, "vorra-sim: PIC16F84A in programming mode"), seen.constData());
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    p->write("g");
    QCOMPARE(b.Ended(*p), 1);
    seen += p->readAllStandardError();
    // Nothing after the ID read entered programming mode again.
    QVERIFY2(!seen.contains("in programming mode"), seen.constData());
    const std::optional<QString> exit = b.WaitForLine(*p, seen, "vorra-sim: at exit:");
    QVERIFY2(exit, seen.constData());
    qInfo("%s", qPrintable(*exit));  // what the simulation says was written
    QVERIFY2(WordsSetAtRest(*exit) == 0, qPrintable(*exit));
  }

  // The main window's close button while -p -x programs (the window
  // manager's close request, which only a real X server carries).
  void windowCloseDuringProgramExitsTwo() {
    if (noServer_) QSKIP(qPrintable(xFailure_));
    QVERIFY2(xFailure_.isEmpty(), qPrintable(xFailure_));
    TProcessBench b;
    std::ofstream(b.SettingsFile().toStdString()) << QuietSettings;
    // Every word of the part: long enough for the close to arrive at one of
    // the message pumps of the code loop.
    std::ofstream(b.Path("full.hex").toStdString())
        << TProcessBench::HexImage(1024, [](int i) { return 0x3400 + (i & 0xFF); });
    auto p = b.Start(TESSALY_EXECUTABLE, {"-dPIC16F84A", "-p", "-x", b.Path("full.hex")}, true, "PIC16F84A",
                     X.Display);
    QString failure;
    QByteArray seen;
    if (!b.WaitForLine(*p, seen, "vorra-sim: PIC16F84A in programming mode")) {
      failure = "the program did not start programming: " + QString::fromUtf8(seen);
    } else {
      // By the file in its caption: the progress window's caption also begins
      // with "Tessaly - ".
      const QString main = X.WaitForWindow("full\\.hex$");
      if (main.isEmpty()) failure = "main window not found";
      else if (!CloseAsWindowManager(X.Display.toLatin1(), main.toUInt()))
        failure = "the close request could not be sent";
      p->write("g");
    }
    int status = -1;
    std::optional<QString> exit;
    if (failure.isEmpty()) {
      status = b.Ended(*p);
      seen += p->readAllStandardError();
      exit = b.WaitForLine(*p, seen, "vorra-sim: at exit:");
    }
    Stop(*p);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(status, 2);
    QVERIFY2(exit, seen.constData());
    qInfo("%s", qPrintable(*exit));  // what the simulation says was written
    const int words = WordsSetAtRest(*exit);
    QVERIFY2(words >= 0 && words < 1024, qPrintable(*exit));  // cut short
  }

  // -p -x after a device or file of the command line that did not load:
  // the run shows its box (closed here as the window manager's close
  // button closes it, which is its OK), then only checks the port as every
  // start does; the part is never put in programming mode, nothing is
  // written, the window stays open and its close gives 1.
  void commandLineThatDidNotLoadProgramsNothing_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("file");  // the file's bytes; none: no file of that name
    QTest::addColumn<bool>("written");
    const QByteArray hex = QByteArray::fromStdString(TProcessBench::HexImage(6, [](int i) { return 0x3000 + i; }));
    QTest::newRow("a file that is not there") << "-dPIC16F84A" << QByteArray() << false;
    QTest::newRow("-d with a name vorra.ini lacks") << "-dPIC16F84X9" << hex << true;
    QTest::newRow("-p with a name vorra.ini lacks") << "-pPIC16F84X9" << hex << true;
    QTest::newRow("an empty file") << "-dPIC16F84A" << QByteArray() << true;
    QTest::newRow("a text file") << "-dPIC16F84A" << QByteArray("Programming notes\r\nword 0: 3000\r\n") << true;
    // Bytes of no format, none of its lines beginning with ':' (a damaged
    // record asks its own question).
    QByteArray noise;
    for (uint32_t v = 12345, i = 0; i < 4096; ++i) {
      v = v * 1103515245u + 12345u;
      const char c = static_cast<char>(v >> 16);
      noise += c == ':' ? ';' : c;
    }
    QTest::newRow("random bytes") << "-dPIC16F84A" << noise << true;
    QTest::newRow("a HEX image cut off before its end record")
        << "-dPIC16F84A" << hex.left(hex.indexOf(":00000001FF")) << true;
    // 2048 words for a part of 1024.
    QTest::newRow("a file too big for the part")
        << "-dPIC16F84A"
        << QByteArray::fromStdString(TProcessBench::HexImage(2048, [](int i) { return 0x2800 + (i & 0x3FF); }))
        << true;
  }
  void commandLineThatDidNotLoadProgramsNothing() {
    QFETCH(QString, device);
    QFETCH(QByteArray, file);
    QFETCH(bool, written);
    if (noServer_) QSKIP(qPrintable(xFailure_));
    QVERIFY2(xFailure_.isEmpty(), qPrintable(xFailure_));
    TProcessBench b;
    // Erase Before Programming too: a Program that ran would erase the part.
    std::ofstream(b.SettingsFile().toStdString())
        << "[Options]\nSkipBlankCheck=1\nDisableCompletion=1\nAutoPortDetect=1\nEraseBeforeProgramming=1\n\n"
           "[Device]\nDevice=PIC16F84A\n";
    const QString hex = b.Path("image.hex");
    if (written) std::ofstream(hex.toStdString(), std::ios::binary) << file.toStdString();
    auto p = b.Start(TESSALY_EXECUTABLE, {device, "-p", "-x", hex}, true, "PIC16F84A", X.Display);
    QString failure;
    QByteArray seen;
    const QString box = X.WaitForWindow("^Tessaly Error$");
    if (box.isEmpty())
      failure = QString("no box was shown; the program %1\n%2")
                    .arg(p->state() == QProcess::NotRunning ? "ended with " + QString::number(p->exitCode()) : "runs")
                    .arg(QString::fromUtf8(seen + p->readAllStandardError()));
    else if (!CloseAsWindowManager(X.Display.toLatin1(), box.toUInt()))
      failure = "the box's close could not be sent";
    // The port check of the start-up, once the box is gone.
    else if (!b.WaitForLine(*p, seen, "vorra-sim: /dev/parport0 claimed"))
      failure = "the port was not checked: " + QString::fromUtf8(seen);
    else if (p->state() != QProcess::Running)
      failure = "the program did not stay open";
    int status = -1;
    std::optional<QString> exit;
    if (failure.isEmpty()) {
      // A Program that ran after the box would now be in programming mode,
      // or be cut short by this close (status 2).
      ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
      p->write("g");  // a part held in programming mode would go on
      status = b.Ended(*p);
      seen += p->readAllStandardError();
      exit = b.WaitForLine(*p, seen, "vorra-sim: at exit:");
    }
    Stop(*p);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(!seen.contains("in programming mode"), seen.constData());
    QCOMPARE(status, 1);
    QVERIFY2(exit, seen.constData());
    QVERIFY2(WordsSetAtRest(*exit) == 0, qPrintable(*exit));
  }
};

QTEST_GUILESS_MAIN(TestExitStatus)
#include "exit_status_test.moc"
