/*
 * Main window of a device programmer. It builds rows of file, device and edit buttons, the device
 * lists, four stacked pages (program, data and exec-code hex editors plus a scrolling
 * configuration page), the menus and a status bar. Settings are read on the first show and written
 * once, on close or quit. A change of device class or part clears the file and resets the editors
 * through PonDispositivo and ResetEditor. Device commands go through EjecutaOperacion, which sets
 * TipoAccion and opens the action window; only an accepted read puts BufDispositivo into the
 * editors. Files load into and save from BufArchivo while a TAvisosArchivo sends the file
 * routines' messages to the window's boxes, and once closing is requested TDialogosKorvane answers
 * every box itself so nothing waits on a user.
 */
#include "Korvane.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <cstdio>
#include <system_error>
#include <utility>

#include "Acciones.h"
#include "ArrowBtn.h"
#include "ColCombo.h"
#include "HexEdit.h"
#include "KvPanel.h"
#include "KvStatus.h"
#include "TransBtn.h"
#include "AjustesKorvane.h"
#include "CarpetaPrograma.h"
#include "Comand.h"
#include "Idiomas.h"
#include "PaginaConf.h"
#include "RegAuto.h"
#include "RejillaHex.h"
#include "dialogos/Dialogos.h"
#include "flash/pg_flash.h"
#include "forms/pg_acciones.h"
#include "hw/pg_perfil.h"
#include "hw/pg_port.h"
#include "hw/pg_puertos.h"
#include "hw/pg_time.h"
#include "pg_entorno.h"
#include "pg_err.h"
#include "pg_hex.h"
#include "pg_hex24.h"
#include "pg_idioma.h"

namespace fs = std::filesystem;

// Set to 1 by the constructor and back to 0 at the end of FormShow; while it is nonzero the marks
// menu skips its enable update.
uint8_t Arrancando = 0;
// The options from here on are read by LeeIni and written by GuardaIni; TimerTimer turns
// OpcAutoPic on only for the length of one identify run.
bool OpcVDurante = true;
bool OpcAutoPic = true;
bool OpcAutoSel = false;
// When set, MProgramarClick reloads the current file before programming if its time on disk no
// longer matches FechaArchivo or the file is gone.
bool OpcReabrir = false;
// Modification time taken after the last successful load or save; the epoch value also stands for
// a time that could not be read.
fs::file_time_type FechaArchivo{};
// Last search text, shared by every editor; the Siguiente button is enabled only while it is not
// empty.
std::string TextoBusqueda;
// The first window constructed registers itself here, and its destructor clears it only if it
// still points at that window.
TFormKorvane* FormKorvane = nullptr;

namespace {

// Conversions between std::string and QString, both through Qt's UTF-8 std::string conversions.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The file's modification time; the epoch when it cannot be read.
fs::file_time_type FechaDe(const std::string& nombre) {
  std::error_code ec;
  // The error_code overload never throws: a missing or unreadable file yields the epoch, which
  // then differs from any real time stored in FechaArchivo.
  const auto t = fs::last_write_time(nombre, ec);
  return ec ? fs::file_time_type{} : t;
}

std::string CarpetaDe(const std::string& nombre) {
  // Gives the folder with a trailing slash, e.g. "/tmp/a.hex" gives "/tmp/"; a bare name has no
  // parent, so no slash is added to the empty result.
  const std::string c = fs::path(nombre).parent_path().string();
  return c.empty() ? c : c + "/";
}

// A name typed without an extension takes the one of the chosen file type
// ("BIN (*.bin *.BIN)" gives ".bin"), so that the file is written in that
// type and the open dialog's filter shows it; a typed extension stays and
// decides the format. The type "*" adds nothing.
std::string ConExtensionDelTipo(const std::string& nombre, const QString& tipo) {
  // A cancelled dialog's empty name and a name that already has an extension, such as "rom.HEX",
  // come back unchanged.
  if (nombre.empty() || !fs::path(nombre).extension().empty()) return nombre;
  // Captures a dot and what follows "(*" up to a space, ")" or "*": "HEX (*.hex *.HEX)" gives
  // ".hex", while "* (*)" has no dot after "(*" and does not match.
  static const QRegularExpression patron(QStringLiteral("\\(\\*(\\.[^ )*]+)"));
  const QRegularExpressionMatch m = patron.match(tipo);
  return m.hasMatch() ? nombre + S(m.captured(1)) : nombre;
}

// True only for family 30 on the flash list; it sets the flag the editors are loaded and saved
// with and whether the EX_CODE editor and buffer take part.
bool EsDsPic() { return PicActual.Familia == 30 && ClaseDispositivo == ClaseFlash; }

// On an installed program (folder not writable) the shipped profiles are
// copied once into the user's folder, where the profile editor can change
// and delete them.
void SiembraPerfiles() {
  // Every filesystem call uses an error_code, so a missing folder, an unreadable entry or a failed
  // copy skips that step instead of throwing.
  std::error_code ec;
  const fs::path origen = CarpetaPrograma() + "Hardware";
  if (!fs::is_directory(origen, ec)) return;
  for (const auto& e : fs::directory_iterator(origen, ec)) {
    const std::string relativo = "Hardware/" + e.path().filename().string();
    const std::string destino = RutaEscritura(relativo);
    // Skips the copy when the write path is the shipped file itself (a writable program folder),
    // when the user already has a file of that name, which is never overwritten, or when
    // PerfilBorrado reports the profile's stem, so that a deletion stays.
    if (fs::path(destino) == e.path() || fs::exists(destino, ec) || PerfilBorrado(e.path().stem().string()))
      continue;
    // copy_file does not create folders, so the user's Hardware folder is made first.
    fs::create_directories(fs::path(destino).parent_path(), ec);
    fs::copy_file(e.path(), destino, ec);
  }
}

// While the window reads or writes a file, what the file routines say (a
// bad record, a file that cannot be read or written) and ask (a raw image
// larger than the part) reaches the user through the window's boxes. A
// listener already in place (a batch run recording the outcome) keeps them.
class TAvisosArchivo final : public TInterfazOperacion {
public:
  // Installing returns the listener that was in place; if there was one it is put back at once, so
  // an outer listener keeps receiving everything and this object holds the slot only when it found
  // it empty.
  explicit TAvisosArchivo(TFormKorvane& ventana) : ventana_(ventana) {
    TInterfazOperacion* previa = PonInterfazOperacion(this);
    if (previa) PonInterfazOperacion(previa);
    instalada_ = previa == nullptr;
  }
  ~TAvisosArchivo() override {
    // Only a listener that installed itself clears the slot, so an outer listener is never removed
    // by a nested file operation.
    if (instalada_) PonInterfazOperacion(nullptr);
  }
  TAvisosArchivo(const TAvisosArchivo&) = delete;
  TAvisosArchivo& operator=(const TAvisosArchivo&) = delete;
  void Mensaje(const std::string& texto) override { ventana_.Dialogos().Mensaje(&ventana_, Q(texto)); }
  // The second argument is not used; any answer other than Yes, including closing the box, becomes
  // No.
  TRespuesta Pregunta(const std::string& texto, bool) override {
    return ventana_.Dialogos().Pregunta(&ventana_, Q(texto)) ? TRespuesta::Si : TRespuesta::No;
  }

private:
  // Reference to the window, which must outlive this object; it is only ever created on the stack
  // inside the window's file methods.
  TFormKorvane& ventana_;
  bool instalada_ = false;
};

}  // namespace

// --- Modal parts -------------------------------------------------------------------

// Once the program is closing nobody answers a box: a message goes to
// standard error, a question is answered No, a choice takes its default,
// and no dialog or operation starts.
void TDialogosKorvane::Mensaje(QWidget* padre, const QString& texto) {
  if (CierrePedido()) return EscribeSinCaja(texto.toStdString());
  QMessageBox::information(padre, QStringLiteral("Korvane"), texto);
}
bool TDialogosKorvane::Pregunta(QWidget* padre, const QString& texto) {
  if (CierrePedido()) return false;
  return QMessageBox::question(padre, QStringLiteral("Korvane"), texto) == QMessageBox::Yes;
}
// Returns the index of the clicked option, e.g. options {A, B} and a click on B gives 1; an empty
// list, a box closed without a click or a closing program give 0.
int TDialogosKorvane::Elige(QWidget* padre, const QString& texto, const QStringList& opciones) {
  if (CierrePedido()) return 0;
  // NoButton, so the only buttons are the given options, each an accept button.
  QMessageBox caja(QMessageBox::Question, QStringLiteral("Korvane"), texto, QMessageBox::NoButton, padre);
  std::vector<QAbstractButton*> botones;
  for (const QString& o : opciones) botones.push_back(caja.addButton(o, QMessageBox::AcceptRole));
  // addButton with a text creates a QPushButton, which is why the cast holds; the first option is
  // the default.
  if (!botones.empty()) caja.setDefaultButton(static_cast<QPushButton*>(botones.front()));
  caja.exec();
  for (std::size_t i = 0; i < botones.size(); ++i)
    if (caja.clickedButton() == botones[i]) return static_cast<int>(i);
  return 0;
}
QString TDialogosKorvane::AbreArchivo(QWidget* padre, const QString& carpeta, const QString& filtro) {
  if (CierrePedido()) return {};
  const auto d = DialogoArchivo(padre, carpeta, filtro, false);
  // value(0) gives an empty string when the accepted dialog has no file selected.
  return d->exec() == QDialog::Accepted ? d->selectedFiles().value(0) : QString();
}
QString TDialogosKorvane::GuardaArchivo(QWidget* padre, const QString& carpeta, const QString& filtro,
                                        QString* elegido) {
  if (CierrePedido()) return {};
  const auto d = DialogoArchivo(padre, carpeta, filtro, true);
  // The filter chosen in the previous save is preselected, and after acceptance the chosen filter
  // is written back so the caller can add that type's extension.
  if (elegido && !elegido->isEmpty()) d->selectNameFilter(*elegido);
  if (d->exec() != QDialog::Accepted) return {};
  if (elegido) *elegido = d->selectedNameFilter();
  return d->selectedFiles().value(0);
}
// A closing program gets Rejected, which callers handle exactly like a cancelled dialog.
int TDialogosKorvane::Modal(QDialog& dialogo) { return CierrePedido() ? int(QDialog::Rejected) : dialogo.exec(); }
bool TDialogosKorvane::NadieEspera() const { return CierrePedido(); }
int TDialogosKorvane::Operacion() {
  // Without an action window, or while closing, the result is marked not done so OperacionAceptada
  // fails and the editors keep what they show.
  if (!FAcciones || CierrePedido()) {
    ResultadoAccion = ResultadoNoHecho;
    return QDialog::Rejected;
  }
  return FAcciones->ShowModal();
}

// --- Construction ----------------------------------------------------------------

TFormKorvane::TFormKorvane(QWidget* parent) : QMainWindow(parent) {
  Arrancando = 1;
  setObjectName("FormKorvane");
  // Only the first window constructed becomes FormKorvane.
  if (!FormKorvane) FormKorvane = this;
  ini_ = std::make_unique<TRegAuto>();
  // Settings live in the ini file kArchivoAjustes, and with AutoMode off they are read and written
  // only when LeeIni and GuardaIni ask.
  ini_->AutoMode = false;
  ini_->Storage = raIniFile;
  ini_->IniFile = kArchivoAjustes;
  dialogos_ = std::make_unique<TDialogosKorvane>();
  // The action window is created only when none exists yet, with this window as its parent.
  if (!FAcciones) new TFAcciones(this);
  // Order matters: CreaMenus uses Abrir, B_Marcas and the editors built by CreaComponentes, and
  // LlenaListas fills the lists created there.
  CreaComponentes();
  CreaMenus();
  LlenaListas();
  // The previous device hook is kept so the destructor can put it back.
  ganchoAnterior_ = PonGanchoDispositivo(this);
  // Callback that reads the editors into BufArchivo; it captures this, so the destructor resets
  // it.
  LeeEditor = [this] { LeeEditorEn(BufArchivo); };
  // Callback reporting whether the EX_CODE editor holds data that is not blank; also reset by the
  // destructor.
  PonEjecutivoConDatos([this] { return Editor_CE->DataNotBlank(); });
  Timer = new QTimer(this);
  // One-shot 50 ms timer, started at the end of FormShow, so TimerTimer runs once the window is
  // shown and the event loop is running.
  Timer->setSingleShot(true);
  Timer->setInterval(50);
  connect(Timer, &QTimer::timeout, this, &TFormKorvane::TimerTimer);
  // Quitting the application also saves, covering a quit that never sends closeEvent;
  // GuardaAlSalir turns a second call into nothing.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &TFormKorvane::GuardaAlSalir);
  resize(900, 600);
}

TFormKorvane::~TFormKorvane() {
  // The window's widgets outlive this body: QWidget hides and deletes them
  // later, and a list hidden then still signals. Nothing they send may reach
  // this window any more.
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
  // The translator is uninstalled before the unique_ptr member deletes it.
  if (traduccionQt_) QCoreApplication::removeTranslator(traduccionQt_.get());
  // EditorConf is a raw owning pointer: deleted here and in CambiaEditorConf, nowhere else in this
  // file.
  delete EditorConf;
  EditorConf = nullptr;
  PonGanchoDispositivo(ganchoAnterior_);
  LeeEditor = nullptr;
  PonEjecutivoConDatos(nullptr);
  if (FormKorvane == this) FormKorvane = nullptr;
}

void TFormKorvane::PonDialogos(std::unique_ptr<TDialogosKorvane> dialogos) { dialogos_ = std::move(dialogos); }

// Object names let PonTexto find a widget later and give it the language's text or hint.
QToolButton* TFormKorvane::Boton(const char* nombre, const QString& texto, QWidget* padre) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setAutoRaise(true);
  return b;
}

// Each action is owned by the window; a null menu creates it without adding it anywhere.
QAction* TFormKorvane::Accion(QMenu* menu, const char* nombre, const QString& texto) {
  auto* a = new QAction(texto, this);
  a->setObjectName(nombre);
  if (menu) menu->addAction(a);
  return a;
}

void TFormKorvane::CreaComponentes() {
  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(4, 2, 4, 2);
  v->setSpacing(2);

  // Three rows: files and the device lists; the device commands; the page
  // buttons and the edit commands.
  auto* filaListas = new QHBoxLayout;
  Abrir = new TArrowButton(central);
  Abrir->setObjectName("Abrir");
  Abrir->SetFlat(true);
  // The arrow button shows the standard open icon; CreaMenus gives it the recent-files menu as its
  // drop-down.
  Abrir->SetGlyph(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(16, 16));
  Reabrir = Boton("Reabrir", "Actualizar", central);
  Reabrir->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  Guardar = Boton("Guardar", "Guardar", central);
  Guardar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  // The cast makes all three elements one type for the initializer list.
  for (QToolButton* b : {static_cast<QToolButton*>(Abrir), Reabrir, Guardar}) filaListas->addWidget(b);
  filaListas->addSpacing(8);
  // Two columns: the name and the memory; the drop-down shows both.
  auto combo = [&](const char* nombre, int ancho, int desplegado) {
    auto* c = new Korvane_TColumnComboBox(central);
    c->setObjectName(nombre);
    c->setMaxVisibleItems(24);
    // Measured with the combo's own font, while desplegado was computed with the window's.
    const int car = c->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    c->AddColumn(ancho * car);
    c->AddColumn(desplegado - ancho * car);
    c->SetDropWidth(desplegado);
    c->SetGridLines(true);
    c->setMinimumWidth(desplegado);
    // A minimum content length of one keeps a long item from widening the row; setMinimumWidth
    // keeps the list at the drop-down's width.
    c->setMinimumContentsLength(1);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filaListas->addWidget(c);
    return c;
  };
  const int car = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  SelecDev = combo("SelecDev", 8, 22 * car);
  ListPics = combo("ListPics", 13, 40 * car);
  ListPicsC = combo("ListPicsC", 13, 34 * car);
  ListEeprom = combo("ListEeprom", 10, 28 * car);
  // One device list at a time (SelecDevChange): the others take no room.
  ListPicsC->hide();
  ListEeprom->hide();
  filaListas->addStretch(1);
  v->addLayout(filaListas);

  auto* filaComandos = new QHBoxLayout;
  // The command buttons start with Spanish texts; PonTexto replaces their texts or hints when a
  // language is applied.
  SLeer = Boton("SLeer", "Leer", central);
  Sprogramar = Boton("Sprogramar", "Programar", central);
  SVerificar = Boton("SVerificar", "Verificar", central);
  BorrarTodo = Boton("BorrarTodo", "Borrar", central);
  DetectPic = Boton("DetectPic", "Detectar", central);
  TestHardw = Boton("TestHardw", "Test", central);
  for (QToolButton* b : {SLeer, Sprogramar, SVerificar, BorrarTodo, DetectPic, TestHardw}) filaComandos->addWidget(b);
  filaComandos->addStretch(1);
  v->addLayout(filaComandos);

  auto* fila = new QHBoxLayout;
  // Each page button has the fixed width of ten '0' characters and the font height plus 10 pixels,
  // so a translated caption does not move the row.
  auto pagina = [&](const char* nombre, const char* texto) {
    auto* b = new TTransparentButton(central);
    b->setObjectName(nombre);
    b->SetCaption(texto);
    b->SetFlat(true);
    b->setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")), fontMetrics().height() + 10);
    fila->addWidget(b);
    return b;
  };
  Sprograma = pagina("Sprograma", "Programa");
  SDatos = pagina("SDatos", "Datos");
  Sconfig = pagina("Sconfig", "Config.");
  SCE = pagina("SCE", "EX_CODE");
  // The program button starts pressed, matching page 0 shown by the stack.
  Sprograma->SetDown(true);
  fila->addStretch(1);
  B_copiar = Boton("B_copiar", "Copiar", central);
  B_pegar = Boton("B_pegar", "Pegar", central);
  B_cortar = Boton("B_cortar", "Cortar", central);
  B_Llenar = Boton("B_Llenar", "Llenar", central);
  B_Marcas = Boton("B_Marcas", "Marcas", central);
  B_buscar = Boton("B_buscar", "Buscar", central);
  B_buscars = Boton("B_buscars", "Siguiente", central);
  for (QToolButton* b : {B_copiar, B_pegar, B_cortar, B_Llenar, B_Marcas, B_buscar, B_buscars}) fila->addWidget(b);
  v->addLayout(fila);

  Control = new QStackedWidget(central);
  Control->setObjectName("Control");
  Control->setFocusPolicy(Qt::StrongFocus);
  auto rejilla = [&](const char* nombre) {
    // Each hex editor is wrapped in a TRejillaHex kept in rejillas_, and the creation order fixes
    // the indices 0, 1 and 2 used just below.
    auto* r = new THexEditor(Control);
    r->setObjectName(nombre);
    rejillas_.push_back(std::make_unique<TRejillaHex>(r));
    return r;
  };
  auto* prog = rejilla("EditorProg");
  auto* datos = rejilla("EditorData");
  auto* ce = rejilla("Editor_CE");
  Configuracion = new QWidget(Control);
  Configuracion->setObjectName("Configuracion");
  (new QVBoxLayout(Configuracion))->setContentsMargins(0, 0, 0, 0);
  // These point into rejillas_, which the window owns, so they stay valid for its lifetime.
  EditorProg = rejillas_[0].get();
  EditorData = rejillas_[1].get();
  Editor_CE = rejillas_[2].get();
  EditorData->PonEeprom(true, false);
  // The configuration editors scroll where they need more room than the
  // window has at its default size, rather than widening the window.
  auto* desplazable = new QScrollArea(Control);
  desplazable->setObjectName("ConfiguracionDesplazable");
  desplazable->setFrameShape(QFrame::NoFrame);
  desplazable->setWidgetResizable(true);
  desplazable->setWidget(Configuracion);
  // An editor hidden by an empty load leaves its page empty, not another page.
  for (QWidget* p : {static_cast<QWidget*>(prog), static_cast<QWidget*>(datos), static_cast<QWidget*>(desplazable),
                     static_cast<QWidget*>(ce)}) {
    auto* pagina = new QWidget(Control);
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    // Each page is a bare wrapper widget holding one editor, so hiding the editor leaves only the
    // wrapper visible.
    p->setParent(pagina);
    l->addWidget(p);
    Control->addWidget(pagina);
  }
  v->addWidget(Control, 1);
  setCentralWidget(central);

  // The status bar: the hardware field, sized to its text, then the file
  // field over the rest; the reload animation lies over the file field.
  Status = new TKvStatusBar(central);
  Status->setObjectName("Status");
  // Sized to the window's font, which may need more than the bar's own 19
  // pixels.
  Status->SetAutoStyle(false);
  // The bar's height follows the window's font: its height plus 8 pixels.
  Status->setFixedHeight(fontMetrics().height() + 8);
  KvFieldStatus1 = new TKvFieldStatus(Status);
  KvFieldStatus1->setObjectName("KvFieldStatus1");
  KvFieldStatus1->SetAlign(alLeft);
  // The hardware field sizes to its own text; the file field takes all the room that is left.
  KvFieldStatus1->SetAutoSize(true);
  KvFieldStatus2 = new TKvFieldStatus(Status);
  KvFieldStatus2->setObjectName("KvFieldStatus2");
  KvFieldStatus2->SetAlign(alClient);
  v->addWidget(Status);
  // The progress bar is a child of the status bar but not in any layout; MuestraAct places it over
  // the file field each time.
  Act = new QProgressBar(Status);
  Act->setObjectName("Act");
  Act->setRange(0, 100);
  Act->setTextVisible(false);
  Act->hide();

  // Every editor's state change refreshes the copy, cut, paste and select-all commands.
  for (TEditorMemoria* e : {EditorProg, EditorData, Editor_CE}) e->AlCambiarEstado = [this] { EditorProgStateChanged(); };
  connect(SelecDev, &Korvane_TColumnComboBox::Change, this, [this] { SelecDevChange(); });
  for (Korvane_TColumnComboBox* c : {ListPics, ListPicsC, ListEeprom}) {
    // All three part lists share one handler, which compares all three stored indices to find a
    // real change.
    connect(c, &Korvane_TColumnComboBox::Change, this, [this] { ListPicsChange(); });
  }
  for (Korvane_TColumnComboBox* c : {SelecDev, ListPics, ListPicsC, ListEeprom})
    connect(c, &Korvane_TColumnComboBox::CloseUp, this, [this] { Control->setFocus(); });
  for (TTransparentButton* b : {Sprograma, SDatos, Sconfig, SCE})
    connect(b, &TTransparentButton::clicked, this, [this, b] { SprogramaClick(b); });
  connect(Abrir, &QToolButton::clicked, this, &TFormKorvane::MAbrirClick);
  connect(Reabrir, &QToolButton::clicked, this, &TFormKorvane::ReabrirClick);
  connect(Guardar, &QToolButton::clicked, this, &TFormKorvane::MGuardarClick);
  connect(SLeer, &QToolButton::clicked, this, &TFormKorvane::MLeerClick);
  connect(Sprogramar, &QToolButton::clicked, this, &TFormKorvane::MProgramarClick);
  connect(SVerificar, &QToolButton::clicked, this, &TFormKorvane::MVerificarClick);
  connect(BorrarTodo, &QToolButton::clicked, this, &TFormKorvane::MBorrarClick);
  connect(DetectPic, &QToolButton::clicked, this, &TFormKorvane::MDtModelClick);
  connect(TestHardw, &QToolButton::clicked, this, &TFormKorvane::TestHardwClick);
  connect(B_copiar, &QToolButton::clicked, this, &TFormKorvane::B_copiarClick);
  connect(B_pegar, &QToolButton::clicked, this, &TFormKorvane::B_pegarClick);
  connect(B_cortar, &QToolButton::clicked, this, &TFormKorvane::B_cortarClick);
  connect(B_Llenar, &QToolButton::clicked, this, &TFormKorvane::B_LlenarClick);
  connect(B_buscar, &QToolButton::clicked, this, &TFormKorvane::B_buscarClick);
  connect(B_buscars, &QToolButton::clicked, this, &TFormKorvane::B_buscarsClick);
  // A clipboard change updates whether paste is enabled.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TFormKorvane::EditorProgStateChanged);
}

void TFormKorvane::CreaMenus() {
  QMenuBar* barra = menuBar();
  auto menu = [&](const char* nombre, const QString& titulo) {
    auto* m = new QMenu(titulo, this);
    m->setObjectName(nombre);
    barra->addMenu(m);
    return m;
  };
  Archivo = menu("Archivo", "&Archivo");
  MAbrir = Accion(Archivo, "MAbrir", "Abrir");
  MAbrir->setShortcut(QKeySequence::Open);
  MRecientes = new QMenu(this);
  MRecientes->setObjectName("MRecientes");
  ArcRecientes = Accion(Archivo, "ArcRecientes", "Recientes");
  // The Recientes action and the Abrir drop-down share one menu, so PonRecientes updates both at
  // once.
  ArcRecientes->setMenu(MRecientes);
  Abrir->SetDropDown(MRecientes);
  ActualizarArchivo1 = Accion(Archivo, "ActualizarArchivo1", "Actualizar");
  ActualizarArchivo1->setShortcut(QKeySequence(Qt::Key_F5));
  Archivo->addSeparator();
  MGuardar = Accion(Archivo, "MGuardar", "Guardar");
  MGuardar->setShortcut(QKeySequence::Save);
  MGuardarComo = Accion(Archivo, "MGuardarComo", "Guardar como");
  Archivo->addSeparator();
  Salir = Accion(Archivo, "Salir", "Salir");

  Edicion = menu("Edicion", "&Edición");
  Edicion->addSeparator();
  Llenarbuffer2 = Accion(Edicion, "Llenarbuffer2", "Llenar buffer");
  MLimpiarBuffer = Accion(Edicion, "MLimpiarBuffer", "Limpiar buffers");

  Comando = menu("Comando", "&Dispositivo");
  MLeer = Accion(Comando, "MLeer", "Leer");
  MVerificar = Accion(Comando, "MVerificar", "Verificar");
  Comando->addSeparator();
  MProgramar = Accion(Comando, "MProgramar", "Programar");
  MBorrar = Accion(Comando, "MBorrar", "Borrar");
  Comando->addSeparator();
  MDtModel = Accion(Comando, "MDtModel", "Detectar");
  Comprobarhardware1 = Accion(Comando, "Comprobarhardware1", "Test Hardware");

  MConfig = menu("MConfig", "&Configuración");
  MConfHard = Accion(MConfig, "MConfHard", "Hardware");
  MConfSoft = Accion(MConfig, "MConfSoft", "Software");

  Idioma_menu = menu("Idioma_menu", "&Idioma");
  // Exclusive group: one language checked at a time; its actions come from AgregaIdioma and any
  // trigger goes to Idioma_Click.
  GrupoIdiomas = new QActionGroup(this);
  GrupoIdiomas->setExclusive(true);
  connect(GrupoIdiomas, &QActionGroup::triggered, this, &TFormKorvane::Idioma_Click);

  Informacion1 = menu("Informacion1", "A&yuda");
  Ay_params = Accion(Informacion1, "Ay_params", "Parametros");
  Informacion1->addSeparator();
  Acerca1 = Accion(Informacion1, "Acerca1", "Acerca ");

  // The editors' pop-up menu; its actions also carry the usual shortcuts.
  MenuEdicion = new QMenu(this);
  MenuEdicion->setObjectName("MenuEdicion");
  Copiar = Accion(MenuEdicion, "Copiar", "Copiar");
  Copiar->setShortcut(QKeySequence::Copy);
  Pegar = Accion(MenuEdicion, "Pegar", "Pegar");
  Pegar->setShortcut(QKeySequence::Paste);
  Cortar = Accion(MenuEdicion, "Cortar", "Cortar");
  Cortar->setShortcut(QKeySequence::Cut);
  Seleccionartodo = Accion(MenuEdicion, "Seleccionartodo", "Seleccionar todo");
  Seleccionartodo->setShortcut(QKeySequence::SelectAll);
  MenuEdicion->addSeparator();
  LLenarbuffer1 = Accion(MenuEdicion, "LLenarbuffer1", "LLenar buffer");
  Limpiar = Accion(MenuEdicion, "Limpiar", "Limpiar buffers");
  // Window-wide shortcuts, added to the window itself, so Ctrl+C and the others work without
  // opening the pop-up menu.
  for (QAction* a : {Copiar, Pegar, Cortar, Seleccionartodo}) a->setShortcutContext(Qt::WindowShortcut);
  addActions({Copiar, Pegar, Cortar, Seleccionartodo});
  for (TEditorMemoria* e : {EditorProg, EditorData, Editor_CE}) {
    QWidget* w = e->Widget();
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pop-up opens at the click point, converted from the editor's coordinates to the
    // screen's.
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { MenuEdicion->popup(w->mapToGlobal(p)); });
  }

  Menu_Marcas = new QMenu(this);
  Menu_Marcas->setObjectName("Menu_Marcas");
  miToggleBookmarks = Menu_Marcas->addMenu("&Marcas");
  miToggleBookmarks->setObjectName("miToggleBookmarks");
  miGotoBookmarks = Menu_Marcas->addMenu("&Ir a Marca");
  miGotoBookmarks->setObjectName("miGotoBookmarks");
  BorrarMarcas1 = Accion(Menu_Marcas, "BorrarMarcas1", "&Borrar todas");
  // No shortcuts here: Ctrl+Shift+digit and Ctrl+digit belong to the grid,
  // which sets (never toggles) a bookmark and goes to one.
  for (int i = 0; i < 10; ++i) {
    // Each submenu holds only these ten actions, so actions()[i] below is marker i.
    QAction* t = miToggleBookmarks->addAction(QStringLiteral(" %1").arg(i));
    t->setObjectName(QStringLiteral("T%1").arg(i));
    t->setCheckable(true);
    connect(t, &QAction::triggered, this, [this, i] { ToggleBookmarks(i); });
    QAction* g = miGotoBookmarks->addAction(QStringLiteral(" %1").arg(i));
    g->setObjectName(QStringLiteral("G%1").arg(i));
    connect(g, &QAction::triggered, this, [this, i] { GotoBookmarks(i); });
  }
  B_Marcas->setMenu(Menu_Marcas);
  B_Marcas->setPopupMode(QToolButton::InstantPopup);
  connect(miToggleBookmarks, &QMenu::aboutToShow, this, [this] {
    TEditorMemoria* e = EditorActivo();
    // A marker counts as set when GetMarker gives 0 or more; with no active editor every entry is
    // unchecked.
    for (int i = 0; i < 10; ++i) miToggleBookmarks->actions()[i]->setChecked(e && e->GetMarker(i) >= 0);
  });
  connect(miGotoBookmarks, &QMenu::aboutToShow, this, [this] {
    TEditorMemoria* e = EditorActivo();
    // Only the markers that are set appear in the go-to menu.
    for (int i = 0; i < 10; ++i) miGotoBookmarks->actions()[i]->setVisible(e && e->GetMarker(i) >= 0);
  });
  connect(Menu_Marcas, &QMenu::aboutToShow, this, [this] {
    if (Arrancando) return;
    TEditorMemoria* e = EditorActivo();
    bool alguna = false;
    // alguna becomes true at the first set marker; with no active editor it stays false and both
    // entries are disabled.
    for (int i = 0; e && i < 10; ++i) alguna = alguna || e->GetMarker(i) >= 0;
    miGotoBookmarks->menuAction()->setEnabled(alguna);
    BorrarMarcas1->setEnabled(alguna);
  });

  connect(MAbrir, &QAction::triggered, this, &TFormKorvane::MAbrirClick);
  connect(ActualizarArchivo1, &QAction::triggered, this, &TFormKorvane::ReabrirClick);
  connect(MGuardar, &QAction::triggered, this, &TFormKorvane::MGuardarClick);
  connect(MGuardarComo, &QAction::triggered, this, &TFormKorvane::MGuardarComoClick);
  connect(Salir, &QAction::triggered, this, &TFormKorvane::SalirClick);
  connect(Llenarbuffer2, &QAction::triggered, this, &TFormKorvane::B_LlenarClick);
  connect(LLenarbuffer1, &QAction::triggered, this, &TFormKorvane::B_LlenarClick);
  connect(MLimpiarBuffer, &QAction::triggered, this, &TFormKorvane::MLimpiarBufferClick);
  connect(Limpiar, &QAction::triggered, this, &TFormKorvane::MLimpiarBufferClick);
  connect(MLeer, &QAction::triggered, this, &TFormKorvane::MLeerClick);
  connect(MVerificar, &QAction::triggered, this, &TFormKorvane::MVerificarClick);
  connect(MProgramar, &QAction::triggered, this, &TFormKorvane::MProgramarClick);
  connect(MBorrar, &QAction::triggered, this, &TFormKorvane::MBorrarClick);
  connect(MDtModel, &QAction::triggered, this, &TFormKorvane::MDtModelClick);
  connect(Comprobarhardware1, &QAction::triggered, this, &TFormKorvane::TestHardwClick);
  connect(MConfHard, &QAction::triggered, this, &TFormKorvane::MConfHardClick);
  connect(MConfSoft, &QAction::triggered, this, &TFormKorvane::MConfSoftClick);
  connect(Ay_params, &QAction::triggered, this, &TFormKorvane::Ay_paramsClick);
  connect(Acerca1, &QAction::triggered, this, &TFormKorvane::Acerca1Click);
  connect(Copiar, &QAction::triggered, this, &TFormKorvane::B_copiarClick);
  connect(Pegar, &QAction::triggered, this, &TFormKorvane::B_pegarClick);
  connect(Cortar, &QAction::triggered, this, &TFormKorvane::B_cortarClick);
  connect(Seleccionartodo, &QAction::triggered, this, &TFormKorvane::SeleccionartodoClick);
  connect(BorrarMarcas1, &QAction::triggered, this, &TFormKorvane::BorrarMarcas1Click);
}

void TFormKorvane::LlenaListas() {
  // The class list gets one row per catalogue class, with the name and the memory as its two
  // columns.
  for (const auto& c : ClasesCatalogo) SelecDev->AddItem({QString::fromUtf8(c.Texto), QString::fromUtf8(c.Memoria)});
  Korvane_TColumnComboBox* listas[] = {ListPics, ListPicsC, ListEeprom};
  // Class 0 fills ListPics, 1 ListPicsC and 2 ListEeprom, matching the k values SelecDevChange
  // shows each list for.
  for (uint8_t clase = 0; clase < 3; ++clase)
    for (const auto& e : ListaCatalogo(clase))
      listas[clase]->AddItem({QString::fromUtf8(e.Texto), QString::fromUtf8(e.Memoria)});
}

// --- Start-up, settings, caption ---------------------------------------------------

void TFormKorvane::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Settings and the port are set up only on the first show; later shows do nothing more.
  if (!mostrada_) FormShow();
}

void TFormKorvane::FormShow() {
  // The guard also holds when FormShow is called directly.
  if (mostrada_) return;
  mostrada_ = true;
  // A missing language file is said once the settings are read: an
  // unattended batch (known only then) must not wait on its box.
  avisosAplazados_.emplace();
  // Languages load before the settings, and from here until the queue is emptied every Mensaje is
  // queued instead of shown.
  CargaIdiomas(*this);
  CargaTraduccionQt();
  EstadoEditorConf = EdNinguno;
  DirAplicacion = CarpetaPrograma();
  Comand.Accion = 5;
  Control->setCurrentIndex(0);
  SiembraPerfiles();
  // LeeIni sets PerfilHardware and the lists, which PonCaption, ResetEditor and PuertoAlArrancar
  // then use.
  LeeIni();
  // The queue is taken and reset before the replay, so Mensaje now reaches a box instead of
  // queueing again.
  const std::vector<std::string> aplazados = std::move(*avisosAplazados_);
  avisosAplazados_.reset();
  for (const std::string& aviso : aplazados) AvisoAlArrancar(aviso);
  PonCaption();
  ResetEditor();
  Control->setFocus();
  PuertoAlArrancar();
  // The measured CPU clock is shown in the action window's status panel.
  if (FAcciones) FAcciones->KvStatusPanel3->SetCaption(Q(" CPU - " + std::to_string(CalibrateCpuClock()) + " Mhz"));
  // LeeIni set ClaseDispositivo to the saved class; setting it to ClaseNinguna makes
  // SelecDevChange see a change and reset the pages and editors for that class.
  ClaseDispositivo = ClaseNinguna;
  SelecDevChange();
  // Hardware configuration is offered only when a profile editor callback is set.
  MConfHard->setEnabled(static_cast<bool>(EditorPerfiles));
  Timer->start();
  Arrancando = 0;
}

// Each output line writes the register shadow of its own port; on a
// parallel port the lines go to rest and then to the profile's end levels,
// when the port can be claimed. Otherwise one message says which device
// node failed and how to fix it.
void TFormKorvane::PuertoAlArrancar() {
  SombraBase = SombraOtro = 0;
  ApuntaSombras();
  // The port is touched only with a profile, without USB_COM and on a parallel link.
  if (PerfilHardware.empty() || USB_COM || TipoEnlace() != TTipoEnlace::teLPT) return;
  std::string error;
  if (!AseguraAccesoPuerto(AddrB, error)) {
    // A space joins the two texts unless the error already starts with one, e.g. " /dev/x busy" is
    // added as it is.
    AvisoAlArrancar(TextoIdioma("pg_err*", "1*") + (error.starts_with(' ') ? "" : " ") + error);
    return;
  }
  // Lines to rest, then to the profile's end levels, then the ports are released.
  PinesReposo();
  PonPines_END();
  LiberaPuertosES();
}

void TFormKorvane::AvisoAlArrancar(const std::string& texto) {
  // Standard error has it while the box waits (a box nobody waits for
  // writes itself there).
  if (!dialogos_->NadieEspera()) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    std::fflush(stderr);
  }
  Mensaje(texto);
}

void TFormKorvane::LeeIni() {
  const TAjustes a = LeeAjustes(*ini_);
  // The stored indices let ListPicsChange tell a real change from the settings' own restore of the
  // lists.
  IndiceListPics = a.Pic;
  IndiceListPicsC = a.PicC;
  IndiceListEeprom = a.I2C;
  ClaseDispositivo = a.Dev;
  SelecDev->SetItemIndex(a.Dev);
  ListPics->SetItemIndex(a.Pic);
  ListPicsC->SetItemIndex(a.PicC);
  ListEeprom->SetItemIndex(a.I2C);
  if (FAcciones) FAcciones->closw->setChecked(a.ClosW);
  InitDir = a.InitDir;
  OpcVDurante = a.VDurante;
  OpcVDespues = a.VDespues;
  OpcPMsgs = a.PMsgs;
  OpcAutoPic = a.AutoPic;
  OpcAutoSel = a.AutoSel;
  OpcReabrir = a.Reabrir;
  recientes_ = a.Recientes;
  PonRecientes();
  PerfilHardware = a.TPH;
  // An unreadable profile leaves none selected: the caption shows none and PuertoAlArrancar leaves
  // the port alone.
  if (!LeePerfilHardware(PerfilHardware)) {
    PerfilHardware.clear();
    return;
  }
  // A file that is no profile would drive the default port's lines unseen.
  const std::string sinAjustes = PerfilSinAjustes(PerfilHardware);
  if (!sinAjustes.empty()) AvisoAlArrancar(TextoIdioma("pg_err*", "57*") + " " + sinAjustes);
}

bool TFormKorvane::GuardaIni() {
  TAjustes a;
  a.Pic = IndiceDeItem(ListPics->currentIndex());
  a.PicC = IndiceDeItem(ListPicsC->currentIndex());
  a.I2C = IndiceDeItem(ListEeprom->currentIndex());
  a.Dev = IndiceDeItem(SelecDev->currentIndex());
  // False when there is no action window.
  a.ClosW = FAcciones && FAcciones->closw->isChecked();
  a.InitDir = InitDir;
  a.TPH = PerfilHardware;
  a.VDurante = OpcVDurante;
  a.VDespues = OpcVDespues;
  a.PMsgs = OpcPMsgs;
  a.AutoPic = OpcAutoPic;
  a.AutoSel = OpcAutoSel;
  a.Reabrir = OpcReabrir;
  a.Recientes = recientes_;
  // False on a failed write; GuardaAlSalir then shows ini_->UltimoError.
  return GuardaAjustes(*ini_, a);
}

void TFormKorvane::GuardaAlSalir() {
  // Nothing was read before the first show: writing then would replace the
  // user's settings with the defaults.
  if (!mostrada_ || guardado_) return;
  // Marked before writing, so a quit after a close never writes twice, even when the first write
  // failed.
  guardado_ = true;
  // Settings and language are written independently: a failure of one still lets the other be
  // saved.
  if (!GuardaIni()) Mensaje(ini_->UltimoError());
  std::string motivo;
  if (!GuardaIdioma(motivo)) Mensaje(motivo);
}

void TFormKorvane::closeEvent(QCloseEvent* e) {
  GuardaAlSalir();
  // The close is always accepted; a failed save only shows a message.
  e->accept();
}

void TFormKorvane::PonCaption() {
  setWindowTitle(QStringLiteral(" Korvane   -  1.0"));
  // The file field's text depends on whether the window is maximized; the full path is in its
  // hint.
  KvFieldStatus2->SetCaption(Q(TextoCampoArchivo(ArchivoActual, isMaximized())));
  KvFieldStatus2->setToolTip(Q(" " + ArchivoActual));
  // With profile P the field reads the label, P, " - " and the port name of AddrB; without one,
  // the label and EtiquetaNinguno.
  const std::string hw = PerfilHardware.empty() ? EtiquetaHardware + EtiquetaNinguno
                                                : EtiquetaHardware + PerfilHardware + " - " + DaNombrePuerto(AddrB);
  KvFieldStatus1->SetCaption(Q(hw));
  // Reloading is offered only while there is a current file.
  Reabrir->setEnabled(!ArchivoActual.empty());
  ActualizarArchivo1->setEnabled(!ArchivoActual.empty());
}

void TFormKorvane::TimerTimer() {
  Timer->stop();
  // A set start-up handler runs instead of the automatic selection.
  if (ManejadorArranque) return ManejadorArranque(*this);
  if (!OpcAutoSel) return;
  // Auto-select switches to the flash list and identifies the part with OpcAutoPic forced on, then
  // restores the user's option.
  SelecDev->SetItemIndex(ClaseFlash);
  SelecDevChange();
  const bool antes = OpcAutoPic;
  OpcAutoPic = true;
  MDtModelClick();
  OpcAutoPic = antes;
}

void TFormKorvane::PonRecientes() {
  MRecientes->clear();
  for (const auto& n : recientes_) {
    QAction* a = MRecientes->addAction(Q(n));
    // The name is captured by value, so later changes to recientes_ do not change what the entry
    // opens.
    connect(a, &QAction::triggered, this, [this, n] { MRecientes_Click(n); });
  }
  ArcRecientes->setEnabled(!recientes_.empty());
}

// --- Device selection -------------------------------------------------------------

void TFormKorvane::OlvidaArchivo() {
  ArchivoActual.clear();
  PonCaption();
}

void TFormKorvane::SelecDevChange() {
  const int k = SelecDev->currentIndex();
  // Each class shows only its own list and commands; DetectPic, BorrarTodo and the erase and
  // detect menu entries belong to class 0.
  ListPics->setVisible(k == 0);
  ListPicsC->setVisible(k == 1);
  ListEeprom->setVisible(k == 2);
  DetectPic->setVisible(k == 0);
  Sprograma->setVisible(k != 2);
  // EPROM parts have no data memory: their Config button takes Datos' place.
  SDatos->setVisible(k != 1);
  Sconfig->setVisible(k != 2);
  BorrarTodo->setVisible(k == 0);
  MBorrar->setEnabled(k == 0);
  MDtModel->setEnabled(k == 0);
  // Only a class change drops the file, returns to page 0 and resets the editors; for class 2 the
  // program page stays shown with Datos pressed and PonEeprom switches the program editor.
  if (k != ClaseDispositivo) {
    OlvidaArchivo();
    ClaseDispositivo = IndiceDeItem(k);
    Control->setCurrentIndex(0);
    Sprograma->SetDown(k != 2);
    SDatos->SetDown(k == 2);
    Sconfig->SetDown(false);
    SCE->SetDown(false);
    EditorProg->PonEeprom(k == 2, k == 2);
    ResetEditor();
  }
  ChequeaEdicion();
  EnfocaPaginas();
}

void TFormKorvane::ListPicsChange() {
  const uint8_t p = IndiceDeItem(ListPics->currentIndex());
  const uint8_t c = IndiceDeItem(ListPicsC->currentIndex());
  const uint8_t e = IndiceDeItem(ListEeprom->currentIndex());
  // Choosing the same part again keeps the loaded file and the editors; only the focus moves.
  if (p == IndiceListPics && c == IndiceListPicsC && e == IndiceListEeprom) {
    EnfocaPaginas();
    return;
  }
  IndiceListPics = p;
  IndiceListPicsC = c;
  IndiceListEeprom = e;
  // A different part drops the file and resets the editors to that part's blank contents.
  OlvidaArchivo();
  ResetEditor();
  ChequeaEdicion();
  EnfocaPaginas();
}

// After a choice in a list the keys go to the pages, except while a name
// is being typed into the list: the next letter belongs to it.
void TFormKorvane::EnfocaPaginas() {
  for (Korvane_TColumnComboBox* c : {SelecDev, ListPics, ListPicsC, ListEeprom})
    if (c->EnBusqueda()) return;
  Control->setFocus();
}

void TFormKorvane::ResetEditor() {
  // If PonDispositivo fails nothing is cleared: the editors keep their contents.
  if (PonDispositivo() != 0) return;
  LimpiaBuffers(BufDispositivo);
  CargaEditor(BufDispositivo);
}

void TFormKorvane::CambiaEditorConf(uint8_t anterior, uint8_t nuevo) {
  // The page is rebuilt when its kind changes, or when none exists yet for a real kind; the same
  // kind only has CambiaDispositivo called on its current editor.
  if (anterior != nuevo || (!EditorConf && nuevo != EdNinguno)) {
    delete EditorConf;
    // The new page is owned through the raw pointer and parented to Configuracion.
    EditorConf = CreaPaginaConf(nuevo, Configuracion).release();
    if (EditorConf) {
      Configuracion->layout()->addWidget(EditorConf->Widget());
      EditorConf->Widget()->show();
    }
  } else if (EditorConf) {
    EditorConf->CambiaDispositivo();
  }
  // The EX_CODE page exists only for EdFC_30Fxxx; if it was pressed for another kind, the view
  // goes back to the program page.
  const bool dspic = nuevo == EdFC_30Fxxx;
  if (!dspic && SCE->Down()) {
    Control->setCurrentIndex(0);
    SCE->SetDown(false);
    Sprograma->SetDown(true);
  }
  SCE->setVisible(dspic);
}

void TFormKorvane::PonHints() {
  for (Korvane_TColumnComboBox* c : {SelecDev, ListPics, ListPicsC, ListEeprom})
    c->setToolTip(c->currentIndex() >= 0 ? c->GetColumnText(c->currentIndex(), 1) : QString());
}

void TFormKorvane::CargaEditor(TBuffers& b) {
  const bool dspic = EsDsPic();
  // The program editor always loads; class I2C stops there, others also load data, exec code when
  // EsDsPic holds, and the configuration page.
  EditorProg->LoadFromWordBuffer(b.Prog.data(), PicActual.ProgTam, dspic, PicActual.ProgIni, PicActual.ProgMask);
  if (ClaseDispositivo == ClaseI2C) return;
  EditorData->LoadFromWordBuffer(b.Datos.data(), PicActual.EeTam, dspic, PicActual.EeIni, PicActual.EeMask);
  if (dspic) Editor_CE->LoadFromWordBuffer(b.Exec.data(), PicActual.ExecTam, true, PicActual.ExecIni, PicActual.ProgMask);
  if (EditorConf) {
    // The set then holds what the editor shows (PIC18 and dsPIC parts).
    EditorConf->SetMask(b.Config);
    EditorConf->LoadFromBuffer(b.Id, b.Config);
  }
  ChequeaEdicion();
}

void TFormKorvane::LeeEditorEn(TBuffers& b) {
  const bool dspic = EsDsPic();
  // Mirror of CargaEditor, in the same order and with the same class and EsDsPic checks.
  EditorProg->SaveToWordBuffer(b.Prog.data(), PicActual.ProgTam, dspic);
  if (ClaseDispositivo == ClaseI2C) return;
  EditorData->SaveToWordBuffer(b.Datos.data(), PicActual.EeTam, dspic);
  if (dspic) Editor_CE->SaveToWordBuffer(b.Exec.data(), PicActual.ExecTam, true);
  if (EditorConf) EditorConf->SaveToBuffer(b.Id, b.Config);
}

void TFormKorvane::SprogramaClick(TTransparentButton* sender) {
  // Class I2C has no page switching.
  if (ClaseDispositivo == ClaseI2C) return;
  // Datos shows page 1, Config page 2, EX_CODE page 3, and anything else page 0.
  const int pagina = sender == SDatos ? 1 : sender == Sconfig ? 2 : sender == SCE ? 3 : 0;
  Control->setCurrentIndex(pagina);
  for (TTransparentButton* b : {Sprograma, SDatos, Sconfig, SCE}) b->SetDown(b == sender);
  // The configuration page has no editor to take focus, so the stack takes it.
  if (pagina == 2) Control->setFocus();
  ChequeaEdicion();
}

// --- Device commands ----------------------------------------------------------------

int TFormKorvane::EjecutaOperacion(uint32_t accion) {
  // TipoAccion is set before the action window opens.
  TipoAccion = accion;
  const int r = dialogos_->Operacion();
  // The configuration page is told after every run, whether it succeeded or not.
  if (EditorConf) EditorConf->OperacionTerminada();
  return r;
}

// A run counts as accepted when it succeeded and the user took its result
// (Ok, or the window closed itself after the run); a failed or cancelled
// run never replaces what the editors show.
bool TFormKorvane::OperacionAceptada(int resultado) const {
  // e.g. ResultadoAccion 0 with the window rejected still counts when closw is checked; any
  // nonzero ResultadoAccion never does.
  return ResultadoAccion == 0 && (resultado == QDialog::Accepted || (FAcciones && FAcciones->closw->isChecked()));
}

void TFormKorvane::MLeerClick() {
  if (!OperacionAceptada(EjecutaOperacion(AccLeer))) return;
  // The editors now show the device, so the file name is dropped.
  CargaEditor(BufDispositivo);
  OlvidaArchivo();
}

void TFormKorvane::MProgramarClick() {
  // With OpcReabrir, Comand.Accion at the value FormShow sets and a current file, a file changed
  // or gone on disk is loaded again before programming.
  if (OpcReabrir && Comand.Accion == 5 && !ArchivoActual.empty()) {
    if (FechaDe(ArchivoActual) != FechaArchivo || !fs::exists(ArchivoActual)) {
      MuestraAct();
      // A gone file fails CargaArchivo with its message, and then nothing is programmed.
      if (!CargaArchivo(ArchivoActual)) {
        Act->hide();
        return;
      }
      Pond_Act();
    }
  }
  // Programming takes what the editors show, through BufDispositivo.
  LeeEditorEn(BufDispositivo);
  EjecutaOperacion(AccProgramar);
}

void TFormKorvane::MVerificarClick() {
  // Verification compares against what the editors show, read into BufArchivo.
  LeeEditorEn(BufArchivo);
  EjecutaOperacion(AccVerificar);
}

void TFormKorvane::MBorrarClick() { EjecutaOperacion(AccBorrar); }
void TFormKorvane::TestHardwClick() { EjecutaOperacion(AccHardware); }

void TFormKorvane::MDtModelClick() {
  if (!OperacionAceptada(EjecutaOperacion(AccIdentificar))) return;
  // Only a part named by the ID tables switches the list.
  if (!OpcAutoPic || IndiceDetectado >= NumListPics || IndiceDetectado == IndiceListPics) return;
  IndiceListPics = IndiceDetectado;
  ListPics->SetItemIndex(IndiceDetectado);
  ResetEditor();
  OlvidaArchivo();
}

void TFormKorvane::MLimpiarBufferClick() {
  // OscCalBackup is reset as a file load does, then the editors go blank.
  OscCalBackup = 0xFFFF;
  ResetEditor();
  OlvidaArchivo();
}

void TFormKorvane::MConfHardClick() {
  if (FAcciones) FAcciones->KvStatusPanel1->SetCaption(QString());
  // The profile or the port may change in the callback, so the caption is refreshed afterwards.
  if (EditorPerfiles) EditorPerfiles(this);
  PonCaption();
}

void TFormKorvane::MConfSoftClick() {
  TFConfigSoft d(this);
  dialogos_->Modal(d);
}

void TFormKorvane::Acerca1Click() {
  TFAbout d(this);
  dialogos_->Modal(d);
}

void TFormKorvane::Ay_paramsClick() {
  TFAyuda_params d(this);
  dialogos_->Modal(d);
}

void TFormKorvane::Idioma_Click(QAction* item) {
  // The action's data holds the language name set by AgregaIdioma.
  IdiomaActual = S(item->data().toString());
  item->setChecked(true);
  AplicaIdioma(*this);
  CargaTraduccionQt();
}

// The file dialogs and the message boxes' buttons speak the language too,
// through Qt's own translation named by the language file. Without it
// (package not installed, no such code) they stay in Qt's English, quietly.
void TFormKorvane::CargaTraduccionQt() {
  // The previous translator is uninstalled and freed first, so at most one is ever installed.
  if (traduccionQt_) QCoreApplication::removeTranslator(traduccionQt_.get());
  traduccionQt_.reset();
  const QString codigo = Q(TextoIdioma("Main*", "Qt*")).trimmed();
  if (codigo.isEmpty()) return;
  auto t = std::make_unique<QTranslator>();
  // e.g. the code "es" loads "qtbase_es" from Qt's translations folder; a failed load leaves no
  // translator.
  if (!t->load(QStringLiteral("qtbase_") + codigo, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  QCoreApplication::installTranslator(t.get());
  traduccionQt_ = std::move(t);
}

// --- Files ----------------------------------------------------------------------------

QString TFormKorvane::Filtro() const {
  // e.g. for class I2C the result is "HEX (*.hex *.HEX);;BIN (*.bin *.BIN);;* (*)"; other classes
  // have no BIN entry.
  QString f = QStringLiteral("HEX (*.hex *.HEX)");
  if (ClaseDispositivo == ClaseI2C) f += QStringLiteral(";;BIN (*.bin *.BIN)");
  return f + QStringLiteral(";;* (*)");
}

bool TFormKorvane::CargaArchivo(const std::string& nombre) {
  std::error_code ec;
  // A missing path or a folder is refused with a message before anything changes.
  if (!fs::is_regular_file(nombre, ec)) {
    Mensaje(TextoIdioma("pg_err*", "0*") + " " + nombre);
    return false;
  }
  const std::string anterior = ArchivoActual;
  // A failed device setup returns false with ArchivoActual and the buffers unchanged.
  if (PonDispositivo() != 0) return false;
  // Lives until the function returns, so every message from the file routines below uses the
  // window's boxes.
  TAvisosArchivo avisos(*this);
  // BufArchivo starts as a copy of BufDispositivo, so whatever the file does not set keeps that
  // buffer's contents.
  BufArchivo = BufDispositivo;
  // The new name is in place during the load and replaced by the old one if the load fails.
  ArchivoActual = nombre;
  // A PIC18 data EEPROM that reads both ways: the user says which layout
  // the file was written in, this program's own first. Where nobody can
  // answer, either guess may misplace the data: the file is refused, and
  // the message says how to settle it.
  const TEligeDisposicion elige = [this]() -> std::optional<TDisposicionEeprom18> {
    if (dialogos_->NadieEspera()) {
      Mensaje(TextoIdioma("pg_err*", "61*"));
      return std::nullopt;
    }
    const int eleccion = dialogos_->Elige(
        this, Q(TextoIdioma("pg_avisos*", "0*")),
        {Q(TextoIdioma("pg_avisos*", "1*")), Q(TextoIdioma("pg_avisos*", "2*"))});
    // Option 1 gives UnByte; option 0, or a box closed without a choice, gives DosBytes.
    return eleccion == 1 ? TDisposicionEeprom18::UnByte : TDisposicionEeprom18::DosBytes;
  };
  const uint8_t r = ClaseDispositivo == ClaseI2C ? CargaArchivoI2C(nombre) : CargaHex(nombre, elige);
  if (r != 0) {
    ArchivoActual = anterior;
    return false;
  }
  // The time is taken only after a successful load, for MProgramarClick's reload check.
  FechaArchivo = FechaDe(nombre);
  OscCalBackup = 0xFFFF;
  CargaEditor(BufArchivo);
  PonCaption();
  return true;
}

bool TFormKorvane::GuardaArchivo(const std::string& nombre) {
  TAvisosArchivo avisos(*this);
  // The file is written from what the editors show.
  LeeEditorEn(BufArchivo);
  const uint8_t r = ClaseDispositivo == ClaseI2C ? GuardaArchivoI2C(nombre) : GuardaHex(nombre);
  // A failed write returns false; its message came through the listener.
  if (r != 0) return false;
  FechaArchivo = FechaDe(nombre);
  MRecientes_Add(nombre);
  return true;
}

void TFormKorvane::MAbrirClick() {
  const std::string f = S(dialogos_->AbreArchivo(this, Q(InitDir), Filtro()));
  // A cancelled dialog gives an empty name and nothing happens.
  if (f.empty()) return;
  // The folder is remembered even when the load then fails.
  InitDir = CarpetaDe(f);
  if (CargaArchivo(f)) MRecientes_Add(f);
}

void TFormKorvane::MGuardarClick() {
  // With no current file, Save becomes Save As.
  if (ArchivoActual.empty()) return MGuardarComoClick();
  GuardaArchivo(ArchivoActual);
}

void TFormKorvane::MGuardarComoClick() {
  QString tipo;
  // tipo receives the dialog's chosen filter, which decides the extension added to a bare name.
  const std::string f = ConExtensionDelTipo(S(dialogos_->GuardaArchivo(this, Q(InitDir), Filtro(), &tipo)), tipo);
  if (f.empty()) return;
  const bool ok = GuardaArchivo(f);
  // The folder is remembered even when the write fails.
  InitDir = CarpetaDe(f);
  // A failed write keeps the caption and the reload target on the old file.
  if (ok) ArchivoActual = f;
  PonCaption();
}

void TFormKorvane::ReabrirClick() {
  // The bar appears even with no current file, and then simply finishes.
  MuestraAct();
  if (!ArchivoActual.empty()) CargaArchivo(ArchivoActual);
  Pond_Act();
}

void TFormKorvane::MuestraAct() {
  const QRect campo = KvFieldStatus2->geometry();
  // e.g. a 400x22 field at (200,0) gives a bar at (207,2), 150 wide and 18 high; a narrow field
  // gives field width minus 14.
  Act->setGeometry(campo.left() + 7, campo.top() + 2, std::min(150, campo.width() - 14), campo.height() - 4);
  Act->setValue(1);
  Act->show();
  Act->raise();
}

void TFormKorvane::Pond_Act() {
  Act->setValue(100);
  // Hidden after 300 ms; Act as context means no call reaches it once it is deleted.
  QTimer::singleShot(300, Act, &QWidget::hide);
}

// Closing goes through closeEvent, which saves the settings.
void TFormKorvane::SalirClick() { close(); }

void TFormKorvane::MRecientes_Add(const std::string& nombre) {
  // AgregaReciente updates the list, then both menus are rebuilt from it.
  AgregaReciente(recientes_, nombre);
  PonRecientes();
}

void TFormKorvane::MRecientes_Click(const std::string& nombre) {
  // Only a successful load moves the file into the recent list.
  if (CargaArchivo(nombre)) MRecientes_Add(nombre);
}

// --- Edit and bookmarks ------------------------------------------------------------

TEditorMemoria* TFormKorvane::EditorActivo() {
  // Page 2 and any hidden editor give null, which disables every edit command there.
  switch (Control->currentIndex()) {
    case 0: return EditorProg;
    case 1: return EditorData->Widget()->isHidden() ? nullptr : EditorData;
    case 3: return Editor_CE->Widget()->isHidden() ? nullptr : Editor_CE;
    default: return nullptr;
  }
}

void TFormKorvane::ChequeaEdicion() {
  const bool edicion = EditorActivo() != nullptr;
  for (QToolButton* b : {B_copiar, B_pegar, B_cortar, B_buscar, B_Llenar, B_Marcas}) b->setEnabled(edicion);
  Llenarbuffer2->setEnabled(edicion);
  LLenarbuffer1->setEnabled(edicion);
  // Siguiente needs a search text as well as an editor.
  B_buscars->setEnabled(edicion && !TextoBusqueda.empty());
  // The copy, cut and paste states are then refined from the active editor's selection.
  EditorProgStateChanged();
}

void TFormKorvane::EditorProgStateChanged() {
  TEditorMemoria* e = EditorActivo();
  // Paste and select all are offered only without a selection; paste also needs text on the
  // clipboard.
  const bool copia = e && e->GetSelCount() > 0;
  const bool pega = e && !copia && !QGuiApplication::clipboard()->text().isEmpty();
  for (QToolButton* b : {B_copiar, B_cortar}) b->setEnabled(copia);
  Copiar->setEnabled(copia);
  Cortar->setEnabled(copia);
  B_pegar->setEnabled(pega);
  Pegar->setEnabled(pega);
  Seleccionartodo->setEnabled(e && !copia);
}

void TFormKorvane::B_copiarClick() {
  TEditorMemoria* e = EditorActivo();
  if (!e || e->GetSelCount() <= 0) return;
  // The selection may run backwards, so copying starts at its lower end and takes GetSelCount
  // bytes.
  const int64_t desde = std::min(e->GetSelStart(), e->GetSelEnd());
  QGuiApplication::clipboard()->setText(Q(BytesToHexText(e->BufferFromFile(desde, e->GetSelCount()), false)));
  EditorProgStateChanged();
}

void TFormKorvane::B_pegarClick() {
  TEditorMemoria* e = EditorActivo();
  if (!e) return;
  // The clipboard text is read as hex into bytes that replace the selection.
  e->ReplaceSelection(HexTextToBytes(S(QGuiApplication::clipboard()->text()), false));
}

void TFormKorvane::B_cortarClick() {
  TEditorMemoria* e = EditorActivo();
  if (!e || e->GetSelCount() <= 0) return;
  // The bytes are copied first; the selection is then set in forward order and its span, inclusive
  // at both ends, is filled with 0xFF: from 4 to 7 gives 4 bytes.
  B_copiarClick();
  const int64_t desde = std::min(e->GetSelStart(), e->GetSelEnd());
  const int64_t hasta = std::max(e->GetSelStart(), e->GetSelEnd());
  e->SetSelStart(desde);
  e->SetSelEnd(hasta);
  e->ReplaceSelection(std::vector<uint8_t>(static_cast<std::size_t>(hasta - desde + 1), 0xFF));
}

void TFormKorvane::SeleccionartodoClick() {
  TEditorMemoria* e = EditorActivo();
  // An empty editor selects nothing.
  if (!e || e->GetDataSize() <= 0) return;
  e->SetSelStart(0);
  // The end is inclusive: 256 bytes select 0 to 255.
  e->SetSelEnd(e->GetDataSize() - 1);
}

void TFormKorvane::B_buscarClick() {
  TEditorMemoria* e = EditorActivo();
  if (!e) return;
  TFBuscar d(this);
  d.Edit->setText(Q(TextoBusqueda));
  if (dialogos_->Modal(d) == QDialog::Accepted) {
    d.FormClose();
    TextoBusqueda = S(d.Edit->text());
    // A new search starts at the beginning of the data.
    if (!TextoBusqueda.empty()) Buscar(*e, 0);
  }
  B_buscars->setEnabled(!TextoBusqueda.empty());
}

void TFormKorvane::B_buscarsClick() {
  if (TEditorMemoria* e = EditorActivo(); e && !TextoBusqueda.empty()) Buscar(*e, e->SiguienteBusqueda);
}

void TFormKorvane::Buscar(TEditorMemoria& editor, int64_t desde) {
  const std::vector<uint8_t> bytes = BytesBusqueda(TextoBusqueda);
  // Searches from desde up to the last data byte.
  const int64_t p = editor.Find(bytes, editor.GetDataSize() - 1, desde);
  // No bytes from the text counts as not found too, with the same message.
  if (p < 0 || bytes.empty()) {
    Mensaje(MensajeNoEncontrado(TextoIdioma("pg_err*", "4*"), TextoIdioma("pg_buscar*", "**1"), TextoBusqueda));
    return;
  }
  editor.SetSelStart(p);
  // Selects the match, inclusive at both ends.
  editor.SetSelEnd(p + static_cast<int64_t>(bytes.size()) - 1);
  // The next search starts half the text's length after the match, e.g. four characters move it 2
  // positions past p.
  editor.SiguienteBusqueda = p + static_cast<int64_t>(TextoBusqueda.size() / 2);
}

void TFormKorvane::B_LlenarClick() {
  TEditorMemoria* e = EditorActivo();
  if (!e) return;
  TFllenar d(this);
  d.CargaMaximos(*e);
  if (dialogos_->Modal(d) != QDialog::Accepted) return;
  d.FormClose();
  // An empty or reversed range fills nothing.
  if (d.Hasta() >= d.Desde()) e->FillRange(d.Desde(), d.Hasta(), d.Valor());
}

void TFormKorvane::ToggleBookmarks(int i) {
  // i is 0 to 9, the index of the marker action that was triggered.
  if (TEditorMemoria* e = EditorActivo()) e->ToggleMarker(static_cast<uint8_t>(i));
}
void TFormKorvane::GotoBookmarks(int i) {
  if (TEditorMemoria* e = EditorActivo()) e->GotoMarker(static_cast<uint8_t>(i));
}
void TFormKorvane::BorrarMarcas1Click() {
  if (TEditorMemoria* e = EditorActivo()) e->ClearMarkers();
}

// --- Language -----------------------------------------------------------------------

void TFormKorvane::PonTexto(const std::string& control, TPropiedadTexto propiedad, const std::string& texto) {
  // The control name reads "Form.Name"; without a dot the text is dropped, and "FAcciones" before
  // the dot selects the action window, anything else this window.
  const auto punto = control.find('.');
  if (punto == std::string::npos) return;
  const QString forma = Q(control.substr(0, punto));
  const QString nombre = Q(control.substr(punto + 1));
  QObject* raiz = forma == "FAcciones" ? static_cast<QObject*>(FAcciones) : this;
  if (!raiz) return;
  // The root itself when its name matches, otherwise its first descendant of that name; an unknown
  // name is ignored.
  QObject* o = raiz->objectName() == nombre ? raiz : raiz->findChild<QObject*>(nombre);
  if (!o) return;
  const QString t = Q(texto);
  const bool caption = propiedad == TPropiedadTexto::Caption;
  // The custom page button is tested first, and every specific type before the plain QWidget
  // fallback at the end.
  if (auto* p = qobject_cast<TTransparentButton*>(o)) {
    caption ? p->SetCaption(t) : p->setToolTip(t);
  } else if (auto* m = qobject_cast<QMenu*>(o)) {
    // A menu takes only a caption; a hint for it is dropped.
    if (caption) m->setTitle(t);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    caption ? a->setText(t) : a->setToolTip(t);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    if (caption) b->setText(t);
    else {
      b->setToolTip(t);
      // A command button without a picture shows its hint as its text.
      const auto* flecha = qobject_cast<TArrowButton*>(b);
      const bool imagen = !b->icon().isNull() || (flecha && !flecha->Glyph().isNull());
      // The hint is plain text: an "&" in it is shown, not taken as a mark.
      if (!imagen && qobject_cast<QToolButton*>(b) && !b->isCheckable()) b->setText(t.trimmed().replace('&', "&&"));
    }
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    caption ? l->setText(t) : l->setToolTip(t);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    // Any other widget shows a caption as its window title.
    caption ? w->setWindowTitle(t) : w->setToolTip(t);
  }
}

void TFormKorvane::Mensaje(const std::string& texto) {
  // During FormShow messages are queued and shown once the settings are known.
  if (avisosAplazados_) {
    avisosAplazados_->push_back(texto);
    return;
  }
  dialogos_->Mensaje(this, Q(texto));
}

void TFormKorvane::AgregaIdioma(const std::string& nombre, const std::string& icono, bool marcado) {
  QAction* a = Idioma_menu->addAction(Q(nombre));
  // The data carries the name that Idioma_Click makes the current language.
  a->setData(Q(nombre));
  a->setToolTip(Q(nombre));
  a->setCheckable(true);
  a->setChecked(marcado);
  // An icon is set only when a path is given.
  if (!icono.empty()) a->setIcon(QIcon(Q(icono)));
  GrupoIdiomas->addAction(a);
}
