// The program itself run from a script's point of view: the korvane
// executable started as a process (offscreen) in a program folder of its
// own, with a profile for the simulated firmware programmer on a
// pseudo-terminal and the operation window set to close at the end. The
// test waits for the process's own output and exit, never for a time (a
// bound only stops a test that would otherwise hang).
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

#include "CarpetaPrograma.h"
#include "chips/pic1x_fw.h"
#include "placa_perfil.h"
#include "hw/pg_perfil.h"
#include "pg_idioma.h"
#include "pg_pic.h"

namespace fs = std::filesystem;

namespace {

// One Intel HEX data record of bytes from the 16-bit load offset `byte`.
std::string RegistroBytes(const std::vector<uint8_t>& bytes, uint16_t byte, bool sumaErronea = false) {
  std::vector<uint8_t> r = {static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(byte >> 8),
                            static_cast<uint8_t>(byte), 0};
  r.insert(r.end(), bytes.begin(), bytes.end());
  uint8_t suma = 0;
  for (uint8_t b : r) suma += b;
  r.push_back(static_cast<uint8_t>(-suma + (sumaErronea ? 1 : 0)));
  std::string t = ":";
  char dd[3];
  for (uint8_t b : r) {
    std::snprintf(dd, sizeof dd, "%02X", b);
    t += dd;
  }
  return t + "\n";
}

// One Intel HEX data record of 14-bit words from word address `palabra`
// (two bytes a word, low first).
std::string RegistroHex(const std::vector<uint16_t>& palabras, uint16_t palabra, bool sumaErronea = false) {
  std::vector<uint8_t> bytes;
  for (uint16_t p : palabras) {
    bytes.push_back(p & 0xFF);
    bytes.push_back(p >> 8);
  }
  return RegistroBytes(bytes, static_cast<uint16_t>(palabra * 2), sumaErronea);
}

constexpr const char* kFinHex = ":00000001FF\n";
// Extended linear address 0x0100: the records after it hold file bytes
// from 0x1000000 on.
constexpr const char* kDireccionAlta0100 = ":020000040100F9\n";

// Intel HEX text of 14-bit words from address 0.
std::string HexDe(const std::vector<uint16_t>& palabras, bool sumaErronea = false) {
  return RegistroHex(palabras, 0, sumaErronea) + kFinHex;
}

void Escribe(const fs::path& p, const std::string& texto) {
  std::ofstream f(p, std::ios::binary);
  f << texto;
}

std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const std::vector<uint16_t> kPrograma = {0x2804, 0x3FFF, 0x3FFF, 0x3FFF, 0x1683, 0x3000, 0x0086, 0x2805};

// Far more than any run here takes; only a hung program reaches it.
constexpr int kLimiteMs = 60000;

// Reads one channel of a process line by line until a line satisfies
// `busca`; that line, or an empty one when the process ended or the bound
// ran out first. `todo` collects everything read.
template <typename F>
QByteArray LineaQue(QProcess& p, QProcess::ProcessChannel canal, QByteArray& todo, F&& busca) {
  QElapsedTimer t;
  t.start();
  QByteArray resto;
  p.setReadChannel(canal);
  for (;;) {
    for (qsizetype n; (n = resto.indexOf('\n')) >= 0;) {
      const QByteArray linea = resto.left(n);
      resto.remove(0, n + 1);
      if (busca(linea)) return linea;
    }
    if (t.elapsed() > kLimiteMs) return {};
    const bool vivo = p.waitForReadyRead(kLimiteMs - static_cast<int>(t.elapsed()));
    const QByteArray nuevo = canal == QProcess::StandardError ? p.readAllStandardError() : p.readAllStandardOutput();
    todo += nuevo;
    resto += nuevo;
    if (!vivo && p.state() == QProcess::NotRunning) return busca(resto) ? resto : QByteArray();
  }
}

// What a window manager sends when the user clicks a window's close
// button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
bool CierraComoGestor(const QByteArray& pantalla, uint32_t ventana) {
  xcb_connection_t* c = xcb_connect(pantalla.constData(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  auto atomo = [c](const char* n) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(n)), n), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
  };
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = ventana;
  e.type = atomo("WM_PROTOCOLS");
  e.data.data32[0] = atomo("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  // Checked: the server has taken the request before the connection ends
  // (a request still unread when the client goes away may be dropped).
  xcb_generic_error_t* error = xcb_request_check(
      c, xcb_send_event_checked(c, 0, ventana, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
  std::free(error);
  xcb_disconnect(c);
  return error == nullptr;
}

}  // namespace

class TestLoteProceso : public QObject {
  Q_OBJECT

  fs::path raiz, programa, config;
  std::unique_ptr<TPlacaConPerfil> banco;

  // The program as a script starts it (on the X server `pantalla`, when
  // one is given).
  std::unique_ptr<QProcess> Arranca(const QStringList& argumentos, const QByteArray& pantalla = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", pantalla.isEmpty() ? "offscreen" : "xcb");
    if (!pantalla.isEmpty()) env.insert("DISPLAY", QString::fromLatin1(pantalla));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    p->setProcessEnvironment(env);
    p->start(QString::fromStdString((programa / "korvane").string()), argumentos);
    return p;
  }

  // The batch's result line (every line it writes begins with "korvane: ");
  // empty when the process ended without one.
  static QString Resultado(QProcess& p) {
    QByteArray todo;
    return QString::fromUtf8(
        LineaQue(p, QProcess::StandardError, todo, [](const QByteArray& l) { return l.startsWith("korvane: "); }));
  }

  // The exit status; -1 for a crash or a program that never ends.
  static int Fin(QProcess& p) {
    if (!p.waitForFinished(kLimiteMs)) {
      p.kill();
      p.waitForFinished(kLimiteMs);
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // A program writes its operation log on standard output during a batch:
  // waits for the line that says program memory is being written.
  static bool EsperaEscritura(QProcess& p, QByteArray& log) {
    const QByteArray inicio = QByteArray(" ") + TextoIdioma("Entorno*", "15*").c_str() + " " +
                              TextoIdioma("Entorno*", "100*").c_str();
    return !LineaQue(p, QProcess::StandardOutput, log, [&](const QByteArray& l) { return l.startsWith(inicio); })
                .isEmpty();
  }

  // -P -S of a small image, with the board holding its answer to the
  // program block (as a slow part would), so that the run is surely still
  // going when the close arrives; returns once the process says it writes.
  std::unique_ptr<QProcess> ArrancaEscrituraLarga(QByteArray& log, const QByteArray& pantalla = {}) {
    banco->Placa->Inyecta({TFalloPlacaFw::Tarde, 0, 0, 10 * kLimiteMs, 0});
    const std::string hex = (raiz / "largo.hex").string();
    Escribe(hex, HexDe(kPrograma));
    auto p = Arranca({"-P", "-S", QString::fromStdString(hex)}, pantalla);
    if (!EsperaEscritura(*p, log)) return nullptr;
    return p;
  }

  // After a close that cut the run short: status 2, the batch says it was
  // interrupted, the cancel is in the log (no box took it), the board got
  // the reset that ends its block and left the part unpowered, and the
  // settings were saved on the way out.
  void CompruebaCierreDuranteLaEscritura(QProcess& p, QByteArray& log) {
    const QString linea = Resultado(p);
    QVERIFY2(linea.endsWith("interrupted: the program was closed first"), qPrintable(linea + "\n" + log));
    QCOMPARE(Fin(p), 2);
    log += p.readAllStandardOutput();
    QVERIFY2(log.contains(TextoIdioma("pg_err*", "26*").c_str()), log.constData());
    QVERIFY(!banco->Placa->Alimentado());
    QVERIFY(banco->Placa->Reinicios() > 0);
    QVERIFY(banco->Placa->Errores().empty());
    QVERIFY(Lee(programa / "Korvane.ini").find("TPH=Placa") != std::string::npos);
  }

  // The settings with the 16F628A selected; closW ticks "Close when done".
  void Ajustes(bool closW) {
    Escribe(programa / "Korvane.ini", "[Parametros]\nPic=" + std::to_string(BuscaPic("PIC16F628A")) +
                                           "\nDev=0\nClosW=" + (closW ? "1" : "0") +
                                           "\nTPH=Placa\nVDurante=1\nPMsgs=0\n");
  }

  // One run to its end: the result line, the exit status, standard error
  // and the log (standard output).
  struct TEjecucion {
    QString Linea;
    int Salida = -1;
    QByteArray Errores, Log;
  };
  TEjecucion Ejecuta(const QStringList& argumentos) {
    auto p = Arranca(argumentos);
    TEjecucion e;
    e.Linea = QString::fromUtf8(LineaQue(*p, QProcess::StandardError, e.Errores,
                                         [](const QByteArray& l) { return l.startsWith("korvane: "); }));
    e.Salida = Fin(*p);
    e.Errores += p->readAllStandardError();
    e.Log = p->readAllStandardOutput();
    return e;
  }

  std::vector<uint32_t> Celdas() {
    return banco->Placa->Con([&] {
      std::vector<uint32_t> v(banco->Zocalo->Celdas());
      for (uint32_t c = 0; c < v.size(); ++c) v[c] = banco->Zocalo->Programa(c);
      return v;
    });
  }

private slots:
  void initTestCase() {
    std::string plantilla = (fs::temp_directory_path() / "korvane-lote-XXXXXX").string();
    QVERIFY(mkdtemp(plantilla.data()));
    raiz = plantilla;
    programa = raiz / "prog";
    config = raiz / "cfg";
    fs::create_directories(programa / "Hardware");
    fs::create_directories(config);
    fs::copy(fs::path(KORVANE_PROGRAM_DIR) / "LANGUAGES", programa / "LANGUAGES", fs::copy_options::recursive);
    // A copy of the program: its folder is the one it reads and writes.
    fs::copy_file(fs::path(KORVANE_PROGRAM_DIR) / "korvane", programa / "korvane");
    PonCarpetaPrograma(programa.string());
    // The texts the program shows by default.
    UsaArchivoIdioma((programa / "LANGUAGES" / "Español.ini").string());
  }

  void cleanupTestCase() {
    PonCarpetaPrograma("");
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }

  // A blank 16F628A on the board; the profile names the board's terminal;
  // the 16F628A is the selected part and the operation window closes at
  // the end of a run.
  void init() {
    banco = std::make_unique<TPlacaConPerfil>("16F628A");
    QVERIFY(banco->Guardado);
    Ajustes(true);
  }

  void cleanup() {
    banco.reset();
  }

  // -P -S: programmed, the result line says so, the program closes by
  // itself with 0 and the part holds the file.
  void programaYCierra() {
    const std::string hex = (raiz / "prog ok.hex").string();
    Escribe(hex, HexDe(kPrograma));
    // A name with a blank arrives split, as a shell passes it unquoted.
    auto p = Arranca({"-P", "-S", QString::fromStdString((raiz / "prog").string()), "ok.hex"});
    QCOMPARE(Resultado(*p), QString::fromStdString("korvane: program " + hex + " (16F628a): ok"));
    QCOMPARE(Fin(*p), 0);
    const std::vector<uint32_t> celdas = Celdas();
    for (uint32_t c = 0; c < celdas.size(); ++c)
      QCOMPARE(celdas[c], c < kPrograma.size() ? uint32_t{kPrograma[c]} : uint32_t{0x3FFF});
    QVERIFY(banco->Placa->Errores().empty());
  }

  // The identification on the board, by -A and by the settings' "identify
  // at start" (a batch of -S alone), for one part of each family with a
  // device ID: the part is named and selected (and saved as the selected
  // part when the program closes). A part without a device ID names
  // nothing: the batch fails and says so.
  void identificaCadaFamilia_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<bool>("alArrancar");
    QTest::addColumn<QString>("nombrada");
    QTest::newRow("16F628A, -A") << "16F628A" << false << "16F628a";
    QTest::newRow("18F4550, -A") << "18F4550" << false << "18F4550";
    QTest::newRow("30F4013, -A") << "30F4013" << false << "30F4013";
    QTest::newRow("18F4550, at start") << "18F4550" << true << "18F4550";
    QTest::newRow("10F200, -A") << "10F200" << false << "";
  }
  void identificaCadaFamilia() {
    QFETCH(QString, parte);
    QFETCH(bool, alArrancar);
    QFETCH(QString, nombrada);
    banco = std::make_unique<TPlacaConPerfil>(parte.toStdString());
    QVERIFY(banco->Guardado);
    const uint8_t antes = BuscaPic("PIC16F628A");
    Escribe(programa / "Korvane.ini", "[Parametros]\nPic=" + std::to_string(antes) +
                                           "\nDev=0\nClosW=1\nTPH=Placa\nPMsgs=0\nAutoSel=" +
                                           (alArrancar ? "1" : "0") + "\n");
    auto p = Arranca(alArrancar ? QStringList{"-S"} : QStringList{"-A", "-S"});
    const QString pedido = alArrancar ? "select" : "identify, select";
    const QString linea = Resultado(*p);
    if (nombrada.isEmpty()) {
      QCOMPARE(linea, "korvane: " + pedido + " (16F628a): failed: " +
                          QString::fromStdString(TextoIdioma("Lote*", "1*")));
      // Unattended (-S, "Close when done", no question): it closes by itself.
      QCOMPARE(Fin(*p), 1);
    } else {
      QCOMPARE(linea, "korvane: " + pedido + " (" + nombrada + "): ok");
      QCOMPARE(Fin(*p), 0);
    }
    const uint8_t seleccionada = nombrada.isEmpty() ? antes : BuscaPic("PIC" + parte.toStdString());
    QVERIFY(Lee(programa / "Korvane.ini").find("Pic=" + std::to_string(seleccionada) + "\n") != std::string::npos);
    QVERIFY(banco->Placa->Errores().empty());
  }

  // A 12F675 on the board while the 16F628A is selected, with "Close when
  // done" not ticked: the batch asks nobody, writes nothing (the part keeps
  // its OSCCAL word), its result line names both parts, and the window
  // stays open showing why; it fails with status 1.
  void otraParteEnElZocalo() {
    banco = std::make_unique<TPlacaConPerfil>("12F675");
    QVERIFY(banco->Guardado);
    Ajustes(false);
    const std::vector<uint32_t> antes = Celdas();
    const std::string hex = (raiz / "otra.hex").string();
    Escribe(hex, HexDe(kPrograma));
    auto p = Arranca({"-P", "-S", QString::fromStdString(hex)});
    const std::string texto = TextoIdioma("pg_zocalo*", "4*") + " 16F628a / 12F675";
    QCOMPARE(Resultado(*p), QString::fromStdString("korvane: program " + hex + " (16F628a): failed: " + texto));
    QCOMPARE(p->state(), QProcess::Running);
    QVERIFY(Celdas() == antes);
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    QCOMPARE(Fin(*p), 1);
    QVERIFY(banco->Placa->Errores().empty());
  }

  // A batch that fails, with "Close when done" not ticked, prints why on
  // its result line and stays open showing it; SIGTERM or SIGINT then
  // closes it as the user would (the settings saved) with the batch's
  // status 1. An unknown -D name is the part the line names.
  void fallaYQuedaAbierto_data() {
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<bool>("sumaErronea");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("enlaceUsado");
    QTest::addColumn<int>("senal");
    QTest::newRow("bad checksum") << "-P" << "" << true << "25*" << false << int(SIGTERM);
    QTest::newRow("verify differs") << "-V" << "" << false << "14*" << true << int(SIGINT);
    QTest::newRow("unknown device") << "-P" << "-dpic16f999" << false << "3*" << false << int(SIGTERM);
  }
  void fallaYQuedaAbierto() {
    QFETCH(QString, opcion);
    QFETCH(QString, dispositivo);
    QFETCH(bool, sumaErronea);
    QFETCH(QString, clave);
    QFETCH(bool, enlaceUsado);
    QFETCH(int, senal);
    Ajustes(false);
    const std::string hex = (raiz / "f.hex").string();
    Escribe(hex, HexDe(kPrograma, sumaErronea));
    QStringList args = {opcion, "-S", QString::fromStdString(hex)};
    if (!dispositivo.isEmpty()) args.prepend(dispositivo);
    auto p = Arranca(args);
    const QString linea = Resultado(*p);
    const QString parte = dispositivo.isEmpty() ? "16F628a" : dispositivo.mid(2).toUpper();
    QVERIFY2(linea.startsWith("korvane: " + QString(opcion == "-P" ? "program " : "verify ") +
                              QString::fromStdString(hex) + " (" + parte + "): failed: "),
             qPrintable(linea));
    const QString texto = QString::fromStdString(TextoIdioma("pg_err*", clave.toStdString())).trimmed();
    QVERIFY(!texto.isEmpty());
    QVERIFY2(linea.contains(texto), qPrintable(linea + " / " + texto));
    QCOMPARE(p->state(), QProcess::Running);
    // A file that did not load never reaches the programmer.
    QCOMPARE(!banco->Placa->Recibido().empty(), enlaceUsado);
    const std::vector<uint32_t> celdas = Celdas();
    QVERIFY(std::all_of(celdas.begin(), celdas.end(), [](uint32_t v) { return v == 0x3FFF; }));
    fs::remove(programa / "Korvane.ini");
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), senal), 0);
    QCOMPARE(Fin(*p), 1);
    QVERIFY(Lee(programa / "Korvane.ini").find("TPH=Placa") != std::string::npos);
  }

  // Unattended (-S, "Close when done" ticked, no question before
  // programming): no box waits for anyone. A batch that fails writes its
  // result line and closes by itself with status 1; a 12F675 file whose
  // band-gap bits are 11 (as the usual include file leaves them) and whose
  // OSCCAL cell is blank is programmed without waiting, the band-gap
  // question taking its safe answer, so that the part keeps its factory
  // band-gap bits and OSCCAL word, and the program exits 0. The question's
  // text reaches standard error.
  void desatendido_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QStringList>("opciones");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("linea");  // the result line after "korvane: "; %1 the file
    QTest::addColumn<QString>("enErrores");  // a text standard error also holds
    const QString zocalo = QString::fromStdString(TextoIdioma("pg_zocalo*", "4*"));
    QTest::newRow("wrong part") << "12F675" << QStringList{"-P", "-S"} << "p628.hex" << 1
                                << "program %1 (16F628a): failed: " + zocalo + " 16F628a / 12F675" << zocalo;
    QTest::newRow("missing file") << "16F628A" << QStringList{"-P", "-S"} << "no-such.hex" << 1
                                  << "program %1 (16F628a): failed: " << "no-such.hex";
    const QString desconocido = QString::fromStdString(TextoIdioma("pg_err*", "3*"));
    QTest::newRow("unknown -D") << "16F628A" << QStringList{"-DPIC16F999", "-P", "-S"} << "p628.hex" << 1
                                << "program %1 (PIC16F999): failed: " + desconocido + " PIC16F999"
                                << desconocido + " PIC16F999";
    QTest::newRow("12F675, band-gap bits 11")
        << "12F675" << QStringList{"-A", "-P", "-S"} << "p675.hex" << 0 << "identify, program %1 (12F675): ok"
        << QString::fromStdString(TextoIdioma("pg_err*", "51*")).trimmed();
    // The executive question is the one with Cancel: unattended, Cancel,
    // so the part is neither erased nor programmed without its executive.
    QTest::newRow("30F4013, executive data")
        << "30F4013" << QStringList{"-DPIC30F4013", "-P", "-S"} << "p4013.hex" << 1
        << "program %1 (30F4013): failed: " + QString::fromStdString(TextoIdioma("pg_err*", "26*")).trimmed()
        << QString::fromStdString(TextoIdioma("pg_err*", "47*")).trimmed();
  }
  void desatendido() {
    QFETCH(QString, parte);
    QFETCH(QStringList, opciones);
    QFETCH(QString, archivo);
    QFETCH(int, estado);
    QFETCH(QString, linea);
    QFETCH(QString, enErrores);
    banco = std::make_unique<TPlacaConPerfil>(parte.toStdString());
    QVERIFY(banco->Guardado);
    const std::string hex = (raiz / archivo.toStdString()).string();
    // _INTRC_OSC_NOCLKOUT & _WDT_OFF & _PWRTE_ON & _MCLRE_OFF of the 12F675's
    // include file: bits 13-12, the band-gap bits, stay 11.
    const uint16_t config675 = 0x3FFC & 0x3FF7 & 0x3FEF & 0x3FDF;
    fs::remove(hex);
    if (archivo == "p628.hex") Escribe(hex, HexDe(kPrograma));
    if (archivo == "p675.hex") Escribe(hex, RegistroHex(kPrograma, 0) + RegistroHex({config675}, 0x2007) + kFinHex);
    // One instruction at 0 (bytes 00 01 04 00) and one in the executive
    // area, at program word 0x800000 (file bytes 0x1000000 on).
    if (archivo == "p4013.hex")
      Escribe(hex, RegistroHex({0x0100, 0x0004}, 0) + kDireccionAlta0100 + RegistroHex({0x3412, 0x0056}, 0) + kFinHex);
    const std::vector<uint32_t> antes = Celdas();
    const std::optional<uint32_t> configAntes = banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); });

    QStringList args = opciones;
    args << QString::fromStdString(hex);
    QElapsedTimer reloj;
    reloj.start();
    auto p = Arranca(args);
    QByteArray errores;
    const QByteArray resultado = LineaQue(*p, QProcess::StandardError, errores,
                                          [](const QByteArray& l) { return l.startsWith("korvane: "); });
    // Nothing kills it: it ends within its own run.
    const int salida = Fin(*p);
    const qint64 ms = reloj.elapsed();
    errores += p->readAllStandardError();
    qInfo().noquote() << "korvane" << args.join(' ') << "| ClosW=1 PMsgs=0 TPH=Placa | exit" << salida << "|"
                      << QString::fromUtf8(resultado) << "|" << ms << "ms";
    QCOMPARE(QString::fromUtf8(resultado).left(("korvane: " + linea.arg(QString::fromStdString(hex))).size()),
             "korvane: " + linea.arg(QString::fromStdString(hex)));
    QCOMPARE(salida, estado);
    // The box's own text, on a line of its own beside the result line.
    bool caja = false;
    for (const QByteArray& l : errores.split('\n'))
      caja = caja || (!l.startsWith("korvane: ") && QString::fromUtf8(l).contains(enErrores));
    QVERIFY2(caja, errores.constData());
    QVERIFY(banco->Placa->Errores().empty());
    QVERIFY(!banco->Placa->Alimentado());
    const std::vector<uint32_t> despues = Celdas();
    if (estado != 0) {
      QVERIFY(despues == antes);
      return;
    }
    // Programmed, with the factory calibration kept.
    for (uint32_t c = 0; c < kPrograma.size(); ++c) QCOMPARE(despues[c], uint32_t{kPrograma[c]});
    QCOMPARE(despues[0x3FF], antes[0x3FF]);
    QVERIFY(antes[0x3FF] != 0x3FFF);
    const std::optional<uint32_t> config = banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); });
    QVERIFY(config && configAntes);
    QCOMPARE(*config & 0x3000, *configAntes & 0x3000);
    QVERIFY((*configAntes & 0x3000) != 0x3000);
    QCOMPARE(*config & 0x0FFF, uint32_t{config675} & 0x0FFF);
  }

  // Unattended, a batch that cannot begin waits for nobody either: a -P or
  // -V without a file (an empty file variable in a script), a mistyped
  // option before -S, and the boxes of the start-up (the parallel port of
  // the profile that cannot be used, from the default profile a damaged
  // Korvane.ini falls back to; a profile file that is no profile). Each
  // box goes to standard error, the process ends by itself with status 1,
  // and nothing reaches the programmer.
  void desatendidoNoEmpieza_data() {
    QTest::addColumn<QStringList>("opciones");  // %1: a good HEX file
    QTest::addColumn<QString>("ajustes");       // Korvane.ini; "" the board's profile
    QTest::addColumn<QString>("perfil");        // a profile file written for the run
    QTest::addColumn<QString>("texto");         // the box, on standard error and the result line
    const QString incompleta = QString::fromStdString(TextoIdioma("Lote*", "2*"));
    const QString sinArchivo = QString::fromStdString(TextoIdioma("Lote*", "3*"));
    QTest::newRow("-P, no file") << QStringList{"-DPIC16F628A", "-P", "-S"} << "" << ""
                                 << incompleta + " -P " + sinArchivo;
    QTest::newRow("-v, no file") << QStringList{"-v", "-S"} << "" << "" << incompleta + " -v " + sinArchivo;
    // A script whose device variable came out empty.
    QTest::newRow("-D, no name") << QStringList{"-D", "-P", "-S", "%1"} << "" << "" << incompleta + " -D";
    QTest::newRow("-X before -S") << QStringList{"-X", "-P", "-S", "%1"} << "" << ""
                                  << QString::fromStdString(TextoIdioma("pg_err*", "2*")) + " -X";
    QTest::newRow("damaged Korvane.ini, default profile's port missing")
        << QStringList{"-P", "-S", "%1"} << "[Parametros]\nClosW=1\nPMsgs=0\nPic=?\x01\nTPH\n%%\xff\n" << "Korvane"
        << QString::fromStdString(TextoIdioma("pg_err*", "1*"));
    QTest::newRow("profile that is no profile")
        << QStringList{"-P", "-S", "%1"} << "[Parametros]\nClosW=1\nPMsgs=0\nTPH=Basura\n" << "Basura"
        << QString::fromStdString(TextoIdioma("pg_err*", "57*"));
    // Its box comes before Korvane.ini is read.
    QTest::newRow("no language file") << QStringList{"-P", "-S", "%1"} << "" << "sin idiomas"
                                      << "No se encontró el Archivo del idioma";
  }
  void desatendidoNoEmpieza() {
    QFETCH(QStringList, opciones);
    QFETCH(QString, ajustes);
    QFETCH(QString, perfil);
    QFETCH(QString, texto);
    const fs::path archivoPerfil = programa / "Hardware" / (perfil.toStdString() + ".prf");
    if (perfil == "Korvane") {
      // The parallel port at 0x378 on a device node that does not exist.
      PonPinesPorDefecto(0x378);
      USB_COM = USB_ = false;
      NodoPuerto = (raiz / "no-parport").string();
      QVERIFY(GuardaPerfilHardware("Korvane"));
      NodoPuerto.clear();
    } else if (perfil == "sin idiomas") {
      fs::rename(programa / "LANGUAGES", raiz / "LANGUAGES-aparte");
    } else if (!perfil.isEmpty()) {
      Escribe(archivoPerfil, "garbage\n\x01\x02 not a profile\n");
    }
    if (!ajustes.isEmpty()) Escribe(programa / "Korvane.ini", ajustes.toStdString());
    const std::string hex = (raiz / "bueno.hex").string();
    Escribe(hex, HexDe(kPrograma));
    const std::vector<uint32_t> antes = Celdas();
    auto p = Arranca(opciones.replaceInStrings("%1", QString::fromStdString(hex)));
    QByteArray errores;
    const QString linea = QString::fromUtf8(LineaQue(*p, QProcess::StandardError, errores,
                                                     [](const QByteArray& l) { return l.startsWith("korvane: "); }));
    // Nothing kills it: it ends within its own run.
    const int salida = Fin(*p);
    errores += p->readAllStandardError();
    if (perfil == "sin idiomas") fs::rename(raiz / "LANGUAGES-aparte", programa / "LANGUAGES");
    else if (!perfil.isEmpty()) fs::remove(archivoPerfil);
    QVERIFY2(linea.contains(": failed: " + texto), qPrintable(linea + "\n" + errores));
    QCOMPARE(salida, 1);
    bool caja = false;
    for (const QByteArray& l : errores.split('\n'))
      caja = caja || (!l.startsWith("korvane: ") && QString::fromUtf8(l).startsWith(texto));
    QVERIFY2(caja, errores.constData());
    QVERIFY(banco->Placa->Recibido().empty());
    QVERIFY(Celdas() == antes);
  }

  // A 10F20x programmed by one run and verified by the next, from a file
  // that leaves the last program word blank (as an assembler does): the
  // part keeps its factory OSCCAL word there, and the verify passes.
  void diezFVerificaEnOtraEjecucion_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<uint32_t>("ultima");  // the last program word: 256 or 512 words
    QTest::newRow("10F200") << "10F200" << uint32_t{0xFF};
    QTest::newRow("10F206") << "10F206" << uint32_t{0x1FF};
  }
  void diezFVerificaEnOtraEjecucion() {
    QFETCH(QString, parte);
    QFETCH(uint32_t, ultima);
    banco = std::make_unique<TPlacaConPerfil>(parte.toStdString());
    QVERIFY(banco->Guardado);
    const uint32_t osccal = banco->Programa(ultima);
    QVERIFY(osccal != 0x0FFF);
    const std::string hex = (raiz / "p10f.hex").string();
    // MOVLW 0x55, MOVWF 0x06, GOTO 0x002.
    Escribe(hex, HexDe({0x0C55, 0x0026, 0x0A02}));
    const QString dispositivo = "-DPIC" + parte;
    for (const QString& accion : {QString("-P"), QString("-V")}) {
      auto p = Arranca({dispositivo, accion, "-S", QString::fromStdString(hex)});
      const QString linea = Resultado(*p);
      QVERIFY2(linea.endsWith("): ok"), qPrintable(accion + ": " + linea));
      QCOMPARE(Fin(*p), 0);
    }
    QCOMPARE(banco->Programa(0), uint32_t{0x0C55});
    QCOMPARE(banco->Programa(ultima), osccal);
    QVERIFY(banco->Placa->Errores().empty());
  }

  // A part of the 12F629 group programmed by one run, with the verify
  // after programming, and verified by the next, from a file whose band-gap
  // bits are 11 (as the include file leaves them) and whose OSCCAL cell is
  // blank or holds a value of its own: unattended, programming keeps the
  // part's factory band-gap bits and OSCCAL word, and both verifies pass
  // them. A file that differs in any other bit of the configuration word
  // still fails there.
  void calibracionVerificaEnOtraEjecucion_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<uint32_t>("osccal");  // the file's word at 0x3FF; 0: none
    QTest::newRow("12F675") << "12F675" << uint32_t{0};
    QTest::newRow("12F675, OSCCAL value in the file") << "12F675" << uint32_t{0x3440};
    QTest::newRow("12F629") << "12F629" << uint32_t{0};
  }
  void calibracionVerificaEnOtraEjecucion() {
    QFETCH(QString, parte);
    QFETCH(uint32_t, osccal);
    banco = std::make_unique<TPlacaConPerfil>(parte.toStdString());
    QVERIFY(banco->Guardado);
    const uint32_t osccalFabrica = banco->Programa(0x3FF);
    const std::optional<uint32_t> configFabrica = banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); });
    QVERIFY(configFabrica && (*configFabrica & 0x3000) != 0x3000);
    // _INTRC_OSC_NOCLKOUT & _WDT_OFF & _PWRTE_ON & _MCLRE_OFF; with the
    // watchdog on, the other file.
    const uint16_t config = 0x3FFC & 0x3FF7 & 0x3FEF & 0x3FDF;
    auto archivo = [&](const char* nombre, uint16_t palabra) {
      const std::string hex = (raiz / nombre).string();
      Escribe(hex, RegistroHex(kPrograma, 0) + (osccal ? RegistroHex({static_cast<uint16_t>(osccal)}, 0x3FF) : "") +
                       RegistroHex({palabra}, 0x2007) + kFinHex);
      return QString::fromStdString(hex);
    };
    const QString hex = archivo("p629.hex", config), otro = archivo("wdt629.hex", config | 0x0008);
    Escribe(programa / "Korvane.ini", Lee(programa / "Korvane.ini") + "VDespues=1\n");
    const QString dispositivo = "-DPIC" + parte;
    for (const QString& accion : {QString("-P"), QString("-V")}) {
      auto p = Arranca({dispositivo, accion, "-S", hex});
      const QString linea = Resultado(*p);
      QVERIFY2(linea.endsWith("): ok"), qPrintable(accion + ": " + linea));
      QCOMPARE(Fin(*p), 0);
      const QByteArray log = p->readAllStandardOutput();
      const QByteArray verificado = QByteArray(" ") + TextosZona[2].c_str() + " " + TextosEntorno[19].c_str();
      QVERIFY2(log.contains(verificado), log.constData());
    }
    QCOMPARE(banco->Programa(0x3FF), osccalFabrica);
    const std::optional<uint32_t> programada = banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); });
    QVERIFY(programada);
    QCOMPARE(*programada, (*configFabrica & 0x3000) | (config & 0x0FFF));
    auto p = Arranca({dispositivo, "-V", "-S", otro});
    const QString linea = Resultado(*p);
    QVERIFY2(linea.startsWith("korvane: verify " + otro + " (" + parte + "): failed: "), qPrintable(linea));
    QVERIFY2(linea.contains(QString::fromStdString(TextoIdioma("pg_err*", "14*")) + "002007"), qPrintable(linea));
    QCOMPARE(Fin(*p), 1);
    QVERIFY(banco->Placa->Errores().empty());
  }

  // A part whose OSCCAL word cannot be read, unattended: a 14-bit part of
  // the 12F629 group after a run that code-protected it (it still holds its
  // factory value, reading 0), a 10F20x whose OSCCAL word and backup copy
  // are blank. A file without a valid value there stops the run before the
  // erase, with status 1, the part untouched and the message saying that
  // the value must be put in the file; a file with one is programmed with
  // the file's value, without a question.
  void oscCalIlegible_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<uint32_t>("celda");  // the OSCCAL word's address
    QTest::newRow("12F675") << "12F675" << uint32_t{0x3FF};
    QTest::newRow("12F629") << "12F629" << uint32_t{0x3FF};
    QTest::newRow("16F630") << "16F630" << uint32_t{0x3FF};
    QTest::newRow("16F676") << "16F676" << uint32_t{0x3FF};
    QTest::newRow("10F200") << "10F200" << uint32_t{0xFF};
    QTest::newRow("10F202") << "10F202" << uint32_t{0x1FF};
    QTest::newRow("10F204") << "10F204" << uint32_t{0xFF};
    QTest::newRow("10F206") << "10F206" << uint32_t{0x1FF};
  }
  void oscCalIlegible() {
    QFETCH(QString, parte);
    QFETCH(uint32_t, celda);
    banco = std::make_unique<TPlacaConPerfil>(parte.toStdString());
    QVERIFY(banco->Guardado);
    const bool diezF = parte.startsWith("10F");
    const QString dispositivo = "-DPIC" + parte;
    const std::string sin = (raiz / "sin.hex").string(), con = (raiz / "con.hex").string();
    uint32_t valor = 0;
    if (diezF) {
      // MOVLW 0x55, MOVWF 0x06, GOTO 0x002; the OSCCAL word MOVLW 0x4A.
      valor = 0x0C4A;
      Escribe(sin, HexDe({0x0C55, 0x0026, 0x0A02}));
      Escribe(con, RegistroHex({0x0C55, 0x0026, 0x0A02}, 0) + RegistroHex({0x0C4A}, static_cast<uint16_t>(celda)) +
                       kFinHex);
      banco->Placa->Con([&] {
        auto& pic = dynamic_cast<TChipFwPic10F&>(banco->Zocalo->Chip()).Pic;
        pic.Mem[pic.DirOscCal()] = pic.Mem[pic.DirBackup()] = 0x0FFF;
        return 0;
      });
    } else {
      // The two files of a user's session: MOVLW 0x55 and code protection
      // on (configuration 0x3144), then the same with the OSCCAL word RETLW
      // 0xAA and protection off (0x31C4).
      valor = 0x34AA;
      Escribe(sin, ":020000040000FA\n:02000000553079\n:02400E0044313B\n:00000001FF\n");
      Escribe(con, ":020000040000FA\n:02000000553079\n:0207FE00AA341B\n:02400E00C431BB\n:00000001FF\n");
      const uint32_t fabrica = banco->Programa(celda);
      QVERIFY(EsValor(fabrica));
      const TEjecucion protege = Ejecuta({dispositivo, "-P", "-S", QString::fromStdString(sin)});
      QVERIFY2(protege.Linea.endsWith("): ok"), qPrintable(protege.Linea));
      QCOMPARE(protege.Salida, 0);
      QCOMPARE(banco->Programa(celda), fabrica);
    }
    const std::vector<uint32_t> antes = Celdas();
    const auto configAntes = banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); });
    const TEjecucion sinValor = Ejecuta({dispositivo, "-P", "-S", QString::fromStdString(sin)});
    const QString parada = QString::fromStdString(TextoIdioma("pg_err*", "60*")).trimmed();
    QVERIFY2(sinValor.Linea.contains(": failed: " + parada), qPrintable(sinValor.Linea));
    QCOMPARE(sinValor.Salida, 1);
    QVERIFY2(sinValor.Errores.contains(TextoIdioma("pg_err*", "58*").c_str()), sinValor.Errores.constData());
    QVERIFY(Celdas() == antes);
    QVERIFY(banco->Placa->Con([&] { return banco->Zocalo->PalabraConfig(); }) == configAntes);

    const TEjecucion conValor = Ejecuta({dispositivo, "-P", "-S", QString::fromStdString(con)});
    QVERIFY2(conValor.Linea.endsWith("): ok"), qPrintable(conValor.Linea + "\n" + conValor.Errores));
    QCOMPARE(conValor.Salida, 0);
    QCOMPARE(banco->Programa(celda), valor);
    QCOMPARE(banco->Programa(0), uint32_t{diezF ? 0x0C55u : 0x3055u});
    QVERIFY(banco->Placa->Errores().empty());
  }
  static bool EsValor(uint32_t v) { return (v & 0x3F00) == 0x3400; }

  // A warning that is a box as well, unattended: the batch's log on
  // standard output holds it exactly once, as a line of its own with the
  // log's leading blank; standard error still holds the box's text. The
  // verify of a 12F675 a first run code-protected says its program memory
  // is protected; programming with a 12F675 on the board while the 16F628A
  // is selected says which part is there.
  void avisoUnaVezEnElLog_data() {
    QTest::addColumn<QStringList>("opciones");  // %1: the file
    QTest::addColumn<bool>("protegida");        // a first run code-protects the part
    QTest::addColumn<QString>("aviso");
    QTest::newRow("code-protected part, verify")
        << QStringList{"-DPIC12F675", "-V", "-S", "%1"} << true
        << QString::fromStdString(TextoIdioma("pg_avisos*", "4*") + " " + TextosZona[0]);
    QTest::newRow("other part, program")
        << QStringList{"-P", "-S", "%1"} << false
        << QString::fromStdString(TextoIdioma("pg_zocalo*", "4*")) + " 16F628a / 12F675";
  }
  void avisoUnaVezEnElLog() {
    QFETCH(QStringList, opciones);
    QFETCH(bool, protegida);
    QFETCH(QString, aviso);
    banco = std::make_unique<TPlacaConPerfil>("12F675");
    QVERIFY(banco->Guardado);
    // MOVLW 0x55 with code protection on (configuration 0x3144).
    const QString hex = QString::fromStdString((raiz / "cp.hex").string());
    Escribe(hex.toStdString(), ":020000040000FA\n:02000000553079\n:02400E0044313B\n:00000001FF\n");
    if (protegida) {
      const TEjecucion protege = Ejecuta({"-DPIC12F675", "-P", "-S", hex});
      QVERIFY2(protege.Linea.endsWith("): ok"), qPrintable(protege.Linea));
    }
    const TEjecucion e = Ejecuta(opciones.replaceInStrings("%1", hex));
    QVERIFY2(e.Linea.contains(": failed: "), qPrintable(e.Linea));
    QCOMPARE(e.Salida, 1);
    const QByteArray texto = aviso.toUtf8();
    QVERIFY2(e.Log.count(texto) == 1, e.Log.constData());
    QVERIFY2(e.Log.split('\n').contains(" " + texto), e.Log.constData());
    QVERIFY2(e.Errores.contains(texto), e.Errores.constData());
  }

  // A PIC18 file whose data EEPROM reads both as one byte and as two bytes
  // a location (a compiler's 16-bit values below 256), unattended: nothing
  // can choose the layout, so the file is refused before anything reaches
  // the programmer, with status 1 and a message that says how to settle it.
  void eepromAmbiguaDesatendida() {
    banco = std::make_unique<TPlacaConPerfil>("18F4550");
    QVERIFY(banco->Guardado);
    const std::string hex = (raiz / "amb.hex").string();
    // org 0xF00000 / de 0x64, 0x00, 0x0A, 0x00
    Escribe(hex, ":0200000400F00A\n:0400000064000A008E\n:00000001FF\n");
    const TEjecucion e = Ejecuta({"-DPIC18F4550", "-P", "-S", QString::fromStdString(hex)});
    const QString texto = QString::fromStdString(TextoIdioma("pg_err*", "61*"));
    QVERIFY2(e.Linea.startsWith("korvane: program " + QString::fromStdString(hex) + " (18F4550): failed: " + texto),
             qPrintable(e.Linea));
    QCOMPARE(e.Salida, 1);
    QVERIFY2(e.Errores.contains(texto.toUtf8()), e.Errores.constData());
    QVERIFY(banco->Placa->Recibido().empty());
    QCOMPARE(banco->Programa(0), uint32_t{0xFFFF});
  }

  // A compiler's file for the 18F4550 whose last record runs one erased
  // byte past the 32 KB of flash: the byte is dropped with one log line,
  // and the file programs and verifies. Any other byte there is still
  // refused, before anything reaches the programmer.
  void rellenoTrasElFinal_data() {
    QTest::addColumn<int>("ultimo");  // the byte at 0x8000
    QTest::newRow("blank byte") << 0xFF;
    QTest::newRow("data byte") << 0x12;
  }
  void rellenoTrasElFinal() {
    QFETCH(int, ultimo);
    banco = std::make_unique<TPlacaConPerfil>("18F4550");
    QVERIFY(banco->Guardado);
    const std::string hex = (raiz / "xc8.hex").string();
    Escribe(hex, std::string(":020000040000FA\n") + RegistroBytes({0xEF, 0x0E}, 0) +
                     RegistroBytes({0xA4, 0x4E, 0xD7, 0x12, 0x00, static_cast<uint8_t>(ultimo)}, 0x7FFB) + kFinHex);
    const TEjecucion programa = Ejecuta({"-DPIC18F4550", "-P", "-S", QString::fromStdString(hex)});
    if (ultimo != 0xFF) {
      const QString fuera = QString::fromStdString(TextoIdioma("pg_err*", "12*")).trimmed();
      QVERIFY2(programa.Linea.contains(": failed: ") && programa.Linea.contains(fuera), qPrintable(programa.Linea));
      QCOMPARE(programa.Salida, 1);
      QVERIFY(banco->Placa->Recibido().empty());
      return;
    }
    QVERIFY2(programa.Linea.endsWith("(18F4550): ok"), qPrintable(programa.Linea + "\n" + programa.Errores));
    QCOMPARE(programa.Salida, 0);
    const QByteArray aviso = QByteArray(" ") + TextoIdioma("pg_avisos*", "6*").c_str() + " 1 / 008000";
    QVERIFY2(programa.Log.contains(aviso + "\n"), programa.Log.constData());
    QCOMPARE(programa.Log.count(TextoIdioma("pg_avisos*", "6*").c_str()), qsizetype{1});
    const TEjecucion verifica = Ejecuta({"-DPIC18F4550", "-V", "-S", QString::fromStdString(hex)});
    QVERIFY2(verifica.Linea.endsWith("(18F4550): ok"), qPrintable(verifica.Linea));
    QCOMPARE(verifica.Salida, 0);
    QCOMPARE(banco->Programa(0), uint32_t{0x0EEF});
    QCOMPARE(banco->Programa(0x3FFD), uint32_t{0xA4FF});
    QCOMPARE(banco->Programa(0x3FFE), uint32_t{0xD74E});
    QCOMPARE(banco->Programa(0x3FFF), uint32_t{0x0012});
    QVERIFY(banco->Placa->Errores().empty());
  }

  // The firmware programmer's port does not open, with the Spanish file
  // (the program's default language): the result line says why in Spanish
  // throughout, the box's two lines joined by "; ", the system's reason in
  // parentheses; the batch fails with status 1.
  void puertoQueNoAbreEnElIdiomaDelUsuario() {
    const std::string nodo = (raiz / "no-tty").string();
    PonPinesPorDefecto(0x3F8);
    USB_COM = true;
    USB_ = false;
    ADDR_USB_COM = nodo;
    QVERIFY(GuardaPerfilHardware("Placa"));
    USB_COM = false;
    ADDR_USB_COM.clear();
    const std::string hex = (raiz / "p.hex").string();
    Escribe(hex, HexDe(kPrograma));
    auto p = Arranca({"-P", "-S", QString::fromStdString(hex)});
    const std::string motivo = TextoIdioma("pg_err*", "37*") + " " + nodo + "; " + nodo + ": " +
                               TextoIdioma("pg_enlace*", "0*") + " (" + std::strerror(ENOENT) + ")";
    QVERIFY(TextoIdioma("pg_enlace*", "0*").find("conectado") != std::string::npos);
    QCOMPARE(Resultado(*p), QString::fromStdString("korvane: program " + hex + " (16F628a): failed: " + motivo));
    // Left open on its message, or already closed by itself: either way 1.
    if (p->state() == QProcess::Running) QCOMPARE(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    QCOMPARE(Fin(*p), 1);
    // The operation's log on standard output says it once.
    const QByteArray log = p->readAllStandardOutput();
    const QByteArray fallo = QByteArray::fromStdString(TextoIdioma("pg_err*", "37*") + " " + nodo);
    QVERIFY2(log.count(fallo) == 1, log.constData());
  }

  // Without "close when done" the operation window waits for Ok after the
  // run: the result line is out before that wait, and a close then cuts
  // nothing short (status 0, the batch succeeded).
  void resultadoAntesDeEsperarOk() {
    Ajustes(false);
    const std::string hex = (raiz / "ok.hex").string();
    Escribe(hex, HexDe(kPrograma));
    auto p = Arranca({"-P", "-S", QString::fromStdString(hex)});
    QCOMPARE(Resultado(*p), QString::fromStdString("korvane: program " + hex + " (16F628a): ok"));
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    QCOMPARE(Fin(*p), 0);
    QCOMPARE(banco->Programa(kPrograma.size() - 1), uint32_t{kPrograma.back()});
  }

  // A stop signal while the part is being written: no box holds the
  // program, the run's clean-up reaches the board, the program exits 2.
  void senalDuranteLaEscritura_data() {
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
  }
  void senalDuranteLaEscritura() {
    QFETCH(int, senal);
    QByteArray log;
    auto p = ArrancaEscrituraLarga(log);
    QVERIFY2(p, log.constData());
    fs::remove(programa / "Korvane.ini");
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), senal), 0);
    CompruebaCierreDuranteLaEscritura(*p, log);
  }

  // The main window's close button clicked while the operation runs (the
  // window manager's close request, which reaches only a real X server).
  void cierreDeLaVentanaDuranteLaEscritura() {
    const QString xvfbRuta = QStandardPaths::findExecutable("Xvfb");
    const QString xdotoolRuta = QStandardPaths::findExecutable("xdotool");
    if (xvfbRuta.isEmpty() || xdotoolRuta.isEmpty()) QSKIP("Xvfb or xdotool is not installed (scripts/deps.sh)");
    QProcess xvfb;
    // Xvfb writes its display number once it takes connections.
    xvfb.start(xvfbRuta, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QByteArray salidaX;
    const QByteArray numero =
        xvfb.waitForStarted(kLimiteMs)
            ? LineaQue(xvfb, QProcess::StandardOutput, salidaX, [](const QByteArray& l) { return !l.isEmpty(); })
                  .trimmed()
            : QByteArray();
    if (numero.isEmpty()) {
      xvfb.kill();
      xvfb.waitForFinished(kLimiteMs);
      QSKIP("Xvfb started no display");
    }
    const QByteArray pantalla = ":" + numero;
    QByteArray log;
    auto p = ArrancaEscrituraLarga(log, pantalla);
    QString fallo;
    if (!p) {
      fallo = "the program did not start writing: " + QString::fromUtf8(log);
    } else {
      QProcess xdotool;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("DISPLAY", QString::fromLatin1(pantalla));
      xdotool.setProcessEnvironment(env);
      xdotool.start(xdotoolRuta, {"search", "--name", "^ Korvane   -"});
      xdotool.waitForFinished(kLimiteMs);
      const QList<QByteArray> ventanas = xdotool.readAllStandardOutput().trimmed().split('\n');
      fs::remove(programa / "Korvane.ini");
      if (ventanas.size() != 1 || ventanas[0].isEmpty())
        fallo = "main window not found: " + QString::number(ventanas.size());
      else if (!CierraComoGestor(pantalla, ventanas[0].toUInt()))
        fallo = "the close request could not be sent";
    }
    if (fallo.isEmpty()) CompruebaCierreDuranteLaEscritura(*p, log);
    if (p && p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(kLimiteMs);
    }
    xvfb.terminate();
    xvfb.waitForFinished(kLimiteMs);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
  }

  // Started without arguments on a parallel-port profile whose port does
  // not open: the port's box comes before the window; SIGTERM then closes
  // the program, the settings saved, with status 2.
  void senalConLaCajaDelPuertoAbierta() {
    PonPinesPorDefecto(0x378);
    USB_COM = USB_ = false;
    NodoPuerto = (raiz / "no-parport").string();
    QVERIFY(GuardaPerfilHardware("Paralelo"));
    NodoPuerto.clear();
    Escribe(programa / "Korvane.ini", "[Parametros]\nDev=0\nTPH=Paralelo\n");
    auto p = Arranca({});
    QByteArray salida;
    const std::string aviso = TextoIdioma("pg_err*", "1*");
    QVERIFY(!LineaQue(*p, QProcess::StandardError, salida, [&](const QByteArray& l) {
               return l.startsWith(aviso.c_str());
             }).isEmpty());
    fs::remove(programa / "Korvane.ini");
    QCOMPARE(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    QCOMPARE(Fin(*p), 2);
    QVERIFY(Lee(programa / "Korvane.ini").find("TPH=Paralelo") != std::string::npos);
  }
};

QTEST_GUILESS_MAIN(TestLoteProceso)
#include "lote_proceso_test.moc"
