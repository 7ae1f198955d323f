/*
 * Edits the hardware profile in a modal window: the link kind and port, each line's register bit,
 * address offset and inversion, its end level, and whether Vdd, Vpp2 and MCLR are used. While the
 * window is unlocked, test boxes drive the lines and LEDs show them. A 100 ms timer refreshes the
 * LEDs: on a pin-level link it reads the lines, and on a firmware link it uses the pin byte from
 * the last test reply. The file-level flags are shared by all handlers: Actualizando stops handler
 * work while the code itself fills controls, and CancelarHarw decides on close whether to restore
 * or save. The constructor builds the controls and calls FormCreate. showEvent installs the window
 * as the operation interface and loads it through FormShow. Either closeEvent or done then runs
 * FormClose exactly once, which rests the lines, closes the port, restores or saves the profile
 * and puts the previous interface back.
 */
#include "ConfigHarw.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

#include "TransLED.h"
#include "fw/pg_fw.h"
#include "hw/pg_perfil.h"
#include "hw/pg_port.h"
#include "hw/pg_puertos.h"
#include "pg_idioma.h"

// While true, the edit handlers return at once; FormShow and the list refreshes hold it while they
// call handlers directly or rebuild the profile list.
bool Actualizando = false;
// Stays true until Ok is pressed; FormClose reloads PerfilInicial when it is true and saves the
// current profile when it is false.
bool CancelarHarw = true;
// Set by LPTClick around its own SelPORTChange call, so that call keeps the AddrB just chosen
// instead of taking it from the port list's row, and leaves the LEDs as they are.
bool CambioEnlace = false;
// The profile name captured in FormCreate; a cancelled close loads it again.
std::string PerfilInicial;
// The pin byte of the firmware's last test reply (BufferRx[1]); TimerTimer turns it into LED
// states through LedsFirmware.
uint8_t EstadoPines = 0;

namespace {

// The profile and language functions work in std::string and the widgets in QString, so these two
// convert between them.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A text of the editor's language section, or the built-in wording.
std::string Texto(const char* clave, const char* defecto) {
  // An empty lookup means the key is missing, and the built-in English wording is used; for
  // example, with no "**g" entry the save question starts with "Save the profile".
  const std::string t = TextoIdioma("pg_ConfigHardw*", clave);
  return t.empty() ? defecto : t;
}

// One name per profile line, in the line order the rows use: the first six rows get a test box,
// and the last row gets the data-in label.
const char* const NombresLinea[NumLineasPerfil] = {"Data", "Clock", "Vpp", "Vpp2", "Vdd", "MCLR", "Data in"};

// The output lines of the six test, end-level and register-chooser rows.
constexpr TLineaPerfil LineasSalida[6] = {lpData, lpClock, lpVpp, lpVpp2, lpVdd, lpMclr};

}  // namespace

// Builds the profile panel on the left and, on the right, the port row, the line grids, the usage
// boxes and Ok/Cancel. It then connects the user signals and ends with FormCreate.
TFConfigHarw::TFConfigHarw(QWidget* parent) : QDialog(parent) {
  setModal(true);
  auto* raiz = new QHBoxLayout(this);

  // Profiles, in a sunken frame with a bump inside it.
  PanelPerfiles = new TKvPanel(this);
  PanelPerfiles->setObjectName("PanelPerfiles");
  PanelPerfiles->SetBorderOuter(fsLowered);
  PanelPerfiles->SetBorderInner(fsBump);
  // Each border setter is called through a member-function pointer, so the border colour,
  // highlight and shadow all take the same dark blue.
  for (auto pon : {&TKvPanel::SetBorderColor, &TKvPanel::SetBorderHighlight, &TKvPanel::SetBorderShadow})
    (PanelPerfiles->*pon)(QColor(0, 0, 128));
  auto* izquierda = new QVBoxLayout(PanelPerfiles);
  auto* botones = new QHBoxLayout;
  Guardar = new QToolButton(PanelPerfiles);
  Guardarcomo = new QToolButton(PanelPerfiles);
  Eliminar = new QToolButton(PanelPerfiles);
  Guardar->setText("Guardar");
  Guardarcomo->setText("Guardar Como");
  Eliminar->setText("Eliminar");
  for (QToolButton* b : {Guardar, Guardarcomo, Eliminar}) botones->addWidget(b);
  botones->addStretch();
  izquierda->addLayout(botones);
  Seleccion = new QLabel(PanelPerfiles);
  izquierda->addWidget(Seleccion);
  ListaHarw = new QListWidget(PanelPerfiles);
  // The window keeps its width when a firmware link hides the port bits:
  // the room goes to the right of the rows, not into the profile list.
  ListaHarw->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // New entries land in sorted order; GetDirs also sorts explicitly after refilling.
  ListaHarw->setSortingEnabled(true);
  izquierda->addWidget(ListaHarw, 1);
  raiz->addWidget(PanelPerfiles);

  // Link, lines and tests.
  auto* derecha = new QVBoxLayout;
  auto* enlace = new QHBoxLayout;
  SelPORT = new QComboBox(this);
  SelPORT->setMinimumContentsLength(14);
  // The filter swallows Return while a port is typed, so the dialog's default button does not
  // close the window.
  SelPORT->installEventFilter(this);
  Label1 = new QLabel(this);
  // Keeps room for an address such as " $0000 ", so the row does not shift when SelPORTChange
  // writes the address or clears it.
  Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(" $0000 "));
  Block = new QCheckBox("Block", this);
  enlace->addWidget(SelPORT);
  enlace->addWidget(Label1);
  enlace->addStretch();
  enlace->addWidget(Block);
  derecha->addLayout(enlace);

  // The lines and tests, in a flat frame with cut corners; the port bits
  // and end levels in two frameless panels within it.
  Panel1 = new TKvPanel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBorderOuter(fsFlatRounded);
  auto* rejilla = new QGridLayout(Panel1);
  rejilla->setContentsMargins(4, 4, 4, 4);
  LPT = new QRadioButton("LPT", Panel1);
  COM = new QRadioButton("COM", Panel1);
  RUSB_COM = new QRadioButton("USB-232", Panel1);
  RUSB = new QRadioButton("USB", Panel1);
  LPT->setObjectName("LPT");
  COM->setObjectName("COM");
  RUSB_COM->setObjectName("RUSB_COM");
  RUSB->setObjectName("RUSB");
  auto* tipos = new QHBoxLayout;
  for (QRadioButton* r : {LPT, COM, RUSB_COM, RUSB}) tipos->addWidget(r);
  // The four link radios share row 0 across all five columns; row 1 holds the headings.
  rejilla->addLayout(tipos, 0, 0, 1, 5);

  // The line rows run through three grids: the LEDs and names of Panel1,
  // PanelPort and Panel_END (both hidden on a firmware link). Each grid
  // has a heading row and the same fixed row height and spacing, so that a
  // line's controls stand on one row.
  PanelPort = new TKvPanel(Panel1);
  PanelPort->setObjectName("PanelPort");
  PanelPort->SetBorderOuter(fsNone);
  auto* puerto = new QGridLayout(PanelPort);
  puerto->setContentsMargins(0, 0, 0, 0);
  Panel_END = new TKvPanel(Panel1);
  Panel_END->setObjectName("Panel_END");
  Panel_END->SetBorderOuter(fsNone);
  auto* fin = new QGridLayout(Panel_END);
  fin->setContentsMargins(0, 0, 0, 0);
  SEStado = new QLabel(Panel1);
  SNombre = new QLabel(Panel1);
  bitss = new QLabel(PanelPort);
  rejilla->addWidget(SEStado, 1, 0);
  rejilla->addWidget(SNombre, 1, 1);
  puerto->addWidget(bitss, 0, 0, 1, 4);
  fin->addWidget(new QLabel(Panel_END), 0, 0);  // keeps the heading row

  // Line l goes to row l+2 of Panel1 (after the radios and the headings) and to row l+1 of the
  // port and end grids (after their heading). The panels' own rows then meet Panel1's: Data, for
  // example, is row 2 of Panel1 and row 1 of PanelPort.
  for (int l = 0; l < NumLineasPerfil; ++l) {
    const int fila = l + 2;
    Leds[l] = new TTransLED(Panel1);
    Leds[l]->setFixedSize(17, 17);
    rejilla->addWidget(Leds[l], fila, 0, Qt::AlignCenter);
    // Only the first six lines are outputs with a test box; the seventh is read, never driven.
    if (l < 6) {
      Tests[l] = new QCheckBox(NombresLinea[l], Panel1);
      rejilla->addWidget(Tests[l], fila, 1);
    } else {
      // The data-in name stands where the test boxes' names stand.
      EntradaDatos = new QLabel(NombresLinea[l], Panel1);
      // The indent equals a check box's indicator plus its label spacing, so this text starts
      // where the test boxes' names start.
      EntradaDatos->setIndent(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                              style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
      rejilla->addWidget(EntradaDatos, fila, 1);
    }
    SelBits[l] = new QComboBox(PanelPort);
    Mas[l] = new QLabel(PanelPort);
    // Keeps room for the offset text, for example " +0 ", so the Inv box does not move when
    // RellenaBits changes it.
    Mas[l]->setMinimumWidth(Mas[l]->fontMetrics().horizontalAdvance(" +0 "));
    SelInv[l] = new QCheckBox("Inv", PanelPort);
    puerto->addWidget(SelBits[l], fila - 1, 0);
    // Offset and end-level controls exist only for the six output rows. The data-in row gets an
    // empty label in the end grid, so that grid keeps as many rows as the others.
    if (l < 6) {
      MasAddr[l] = new QComboBox(PanelPort);
      MasAddr[l]->addItems({"+0", "+2"});
      puerto->addWidget(MasAddr[l], fila - 1, 1);
      Ends[l] = new QCheckBox("End", Panel_END);
      fin->addWidget(Ends[l], fila - 1, 0);
    } else {
      fin->addWidget(new QLabel(Panel_END), fila - 1, 0);  // keeps the row
    }
    puerto->addWidget(Mas[l], fila - 1, 2);
    puerto->addWidget(SelInv[l], fila - 1, 3);
  }
  // Both panels span from the heading row across every line row, so their inner grids line up with
  // Panel1's rows.
  rejilla->addWidget(PanelPort, 1, 2, NumLineasPerfil + 1, 1);
  rejilla->addWidget(Panel_END, 1, 3, NumLineasPerfil + 1, 1);
  // The common row height is the tallest of the LED and the first row's controls. All three grids
  // then use it, so no control makes its own row taller than its neighbours in the other grids.
  int alto = Leds[0]->height();
  for (QWidget* w : std::initializer_list<QWidget*>{SelBits[0], MasAddr[0], Tests[0], SelInv[0], Ends[0]})
    alto = std::max(alto, w->sizeHint().height());
  const int cabecera = SEStado->fontMetrics().height();
  // A negative spacing means the style chooses it; 6 is used then, so that all three grids share
  // one explicit spacing.
  const int espacio = rejilla->verticalSpacing() >= 0 ? rejilla->verticalSpacing() : 6;
  for (QGridLayout* g : {rejilla, puerto, fin}) {
    g->setVerticalSpacing(espacio);
    // Panel1's heading is row 1 because row 0 holds the radios; the port and end grids start with
    // their heading at row 0.
    const int primera = g == rejilla ? 1 : 0;
    g->setRowMinimumHeight(primera, cabecera);
    for (int l = 0; l < NumLineasPerfil; ++l) g->setRowMinimumHeight(primera + 1 + l, alto);
  }

  auto* usos = new QHBoxLayout;
  UsVdd = new QCheckBox("Usar Vdd", Panel1);
  UsVpp2 = new QCheckBox("Usar Vpp2", Panel1);
  UsMclr = new QCheckBox("Usar Mclr", Panel1);
  for (QCheckBox* c : {UsVdd, UsVpp2, UsMclr}) usos->addWidget(c);
  // The usage boxes go below the last line row (row NumLineasPerfil + 1), across all columns.
  rejilla->addLayout(usos, NumLineasPerfil + 2, 0, 1, 5);
  // Column 4 takes the spare width, so the line controls keep their size when the port panels are
  // hidden.
  rejilla->setColumnStretch(4, 1);
  derecha->addWidget(Panel1);
  // Extra height goes below the rows, which must keep their common height.
  derecha->addStretch(1);

  auto* cierre = new QHBoxLayout;
  cierre->addStretch();
  Ok = new QPushButton("Ok", this);
  Cancelar = new QPushButton("Cancelar", this);
  cierre->addWidget(Ok);
  cierre->addWidget(Cancelar);
  derecha->addLayout(cierre);
  raiz->addLayout(derecha, 1);

  Timer = new QTimer(this);
  // The LED refresh period of TimerTimer; the timer only runs while the window is unlocked.
  Timer->setInterval(100);

  // User actions only: programmatic changes of these controls never reach
  // the handlers (clicked, activated).
  connect(Ok, &QPushButton::clicked, this, &TFConfigHarw::OkClick);
  connect(Cancelar, &QPushButton::clicked, this, &TFConfigHarw::CancelarClick);
  connect(Block, &QCheckBox::clicked, this, &TFConfigHarw::BlockClick);
  // The lambda hands over the clicked radio, and LPTClick tells the link kind by its object name.
  for (QRadioButton* r : {LPT, COM, RUSB_COM, RUSB})
    connect(r, &QRadioButton::clicked, this, [this, r] { LPTClick(r); });
  connect(SelPORT, &QComboBox::activated, this, &TFConfigHarw::SelPORTChange);
  for (int l = 0; l < NumLineasPerfil; ++l) {
    // A data-in bit change only rewrites the masks. An output line's bit change goes through
    // CambiaCableado, which rests the lines before and after the change.
    if (l == lpDataIn)
      connect(SelBits[l], &QComboBox::activated, this, &TFConfigHarw::SelDataClick);
    else
      connect(SelBits[l], &QComboBox::activated, this, [this] { CambiaCableado([this] { SelDataClick(); }); });
    connect(SelInv[l], &QCheckBox::clicked, this, &TFConfigHarw::selinvDataClick);
  }
  for (int l = 0; l < 6; ++l) {
    // Each row's lambda carries its own index into the six output rows.
    connect(MasAddr[l], &QComboBox::activated, this, [this, l] { MasAddrChange(l); });
    connect(Tests[l], &QCheckBox::clicked, this, [this, l] { TestDataClick(l); });
    connect(Ends[l], &QCheckBox::clicked, this, &TFConfigHarw::CData_ENDClick);
  }
  for (QCheckBox* c : {UsVdd, UsVpp2, UsMclr})
    connect(c, &QCheckBox::clicked, this, [this] { CambiaCableado([this] { UsVddClick(); }); });
  connect(Timer, &QTimer::timeout, this, &TFConfigHarw::TimerTimer);
  connect(ListaHarw, &QListWidget::itemClicked, this, &TFConfigHarw::ListaHarwClick);
  connect(Guardar, &QToolButton::clicked, this, &TFConfigHarw::GuardarClick);
  connect(Guardarcomo, &QToolButton::clicked, this, &TFConfigHarw::GuardarcomoClick);
  connect(Eliminar, &QToolButton::clicked, this, &TFConfigHarw::EliminarClick);

  // Sets the language texts and the start state shared with the handlers.
  FormCreate();
}

TFConfigHarw::~TFConfigHarw() {
  // The window was destroyed without a close having put the previous operation interface back, so
  // it is restored here.
  if (instalada_) PonInterfazOperacion(anterior_);
}

// Runs the modal loop: showEvent starts the window's work, and closeEvent or done ends it.
int TFConfigHarw::Ejecuta() { return exec(); }

void TFConfigHarw::FormCreate() {
  setWindowTitle(" Korvane ");
  SEStado->setText("Estado");
  SNombre->setText("Nombre");
  bitss->setText("Bits del puerto");
  std::vector<std::string> t;
  // When the block is read with its eight entries, its texts replace the built-in captions;
  // otherwise the captions set above stay.
  if (LeeBloqueIdioma("pg_ConfigHardw*", "***", 8, t)) {
    Seleccion->setText(Q(t[1]));
    bitss->setText(Q(t[2]));
    Guardar->setText(Q(t[3]));
    Guardarcomo->setText(Q(t[4]));
    Eliminar->setText(Q(t[5]));
    Cancelar->setText(Q(t[6]));
    Ok->setText(Q(t[7]));
  }
  if (LeeBloqueIdioma("pg_ConfigHardw*", "**b", 6, t)) {
    SEStado->setText(Q(t[0]));
    SNombre->setText(Q(t[1]));
    UsVpp2->setText(Q(t[2]));
    UsVdd->setText(Q(t[3]));
    UsMclr->setText(Q(t[4]));
    Block->setText(Q(t[5]));
  }
  // The row names: the seven lines, then the inversion and end-level boxes.
  if (LeeBloqueIdioma("pg_ConfigHardw*", "**f", NumLineasPerfil + 2, t)) {
    for (int l = 0; l < 6; ++l) Tests[l]->setText(Q(t[l]));
    EntradaDatos->setText(Q(t[lpDataIn]));
    // All inversion boxes share one caption, and all end-level boxes share another.
    for (QCheckBox* c : SelInv) c->setText(Q(t[NumLineasPerfil]));
    for (QCheckBox* c : Ends) c->setText(Q(t[NumLineasPerfil + 1]));
  }
  // Every opening starts as a cancel: only OkClick clears CancelarHarw, so closing in any other
  // way restores PerfilInicial.
  CambioEnlace = false;
  Actualizando = true;
  CancelarHarw = true;
  PerfilInicial = PerfilHardware;
  GetDirs();
}

// USB_COM is set for both the USB-232 and the USB radio (see LPTClick); USB_ alone tells those two
// apart.
bool TFConfigHarw::Firmware() const { return USB_COM; }
bool TFConfigHarw::Bloqueado() const { return Block->isChecked(); }

void TFConfigHarw::GetDirs() {
  ListaHarw->clear();
  for (const std::string& n : ListaPerfilesHardware()) ListaHarw->addItem(Q(n));
  ListaHarw->sortItems();
}

// Clears the selection, then selects the row named like PerfilHardware; with no match, for example
// after a delete, no row stays selected.
void TFConfigHarw::SeleccionaPerfil() {
  ListaHarw->clearSelection();
  ListaHarw->setCurrentItem(nullptr);
  for (int i = 0; i < ListaHarw->count(); ++i)
    if (S(ListaHarw->item(i)->text()) == PerfilHardware) ListaHarw->setCurrentRow(i);
}

void TFConfigHarw::FormShow() {
  // Saving and deleting need a named profile.
  Guardar->setEnabled(!PerfilHardware.empty());
  Eliminar->setEnabled(!PerfilHardware.empty());
  // SelPORTChange is called while the flag is held; UsVddClick runs only after it is released,
  // because it returns early while the flag is set.
  Actualizando = true;
  SeleccionaPerfil();
  // PonLedsNil stops the timer and checks Block, so every load leaves the window locked with all
  // LEDs neutral.
  PonLedsNil();
  Panel1->setEnabled(false);
  PonSelAddr();
  for (int l = 0; l < NumLineasPerfil; ++l) SelInv[l]->setChecked(InversionLinea(static_cast<TLineaPerfil>(l)));
  for (QCheckBox* c : Tests) c->setChecked(false);
  UsVdd->setChecked(Usa_Vdd);
  UsVpp2->setChecked(Usa_Vpp2);
  UsMclr->setChecked(Usa_Mclr);
  PonAddr_MAS();
  SelPORTChange();
  Actualizando = false;
  // With Block checked, this leaves the line rows disabled and keeps the Vdd and MCLR boxes
  // disabled.
  UsVddClick();
  Pon_END();
}

void TFConfigHarw::PonLedsNil() {
  Timer->stop();
  Block->setChecked(true);
  for (int l = 0; l < NumLineasPerfil; ++l) Le(static_cast<TLineaPerfil>(l), TLed::Neutro);
  for (QCheckBox* c : Tests) c->setChecked(false);
}

// Neutro takes the window's button colour and Panel the panel background. The state is also kept
// as the LED's "estado" property.
void TFConfigHarw::Le(TLineaPerfil linea, TLed estado) {
  QColor color;
  switch (estado) {
    case TLed::Encendido: color = QColor::fromRgb(ColorEncendido); break;
    case TLed::Apagado: color = QColor::fromRgb(ColorApagado); break;
    case TLed::Neutro: color = palette().color(QPalette::Button); break;
    case TLed::Panel: color = Panel1->palette().color(QPalette::Window); break;
  }
  Leds[linea]->SetColor(color);
  Leds[linea]->setProperty("estado", static_cast<int>(estado));
}

uint32_t TFConfigHarw::ColorLed(TLineaPerfil linea) const {
  // Drops the alpha byte: an opaque green 0xFF00FF00 gives 0x00FF00.
  return Leds[linea]->Color().rgb() & 0xFFFFFF;
}

void TFConfigHarw::PonSelAddr() {
  // A serial link also takes a device path typed in the box (a by-id link,
  // a Bluetooth or pseudo-terminal); the profile keeps it.
  const TTipoEnlace tipo = TipoEnlace();
  // Only the serial kinds (COM and USB-232) take a typed path.
  const bool escrito = tipo == TTipoEnlace::teCOM || tipo == TTipoEnlace::teUSB232;
  // Qt makes a new line edit each time the box becomes editable, so editingFinished is connected
  // whenever that happens.
  if (escrito != SelPORT->isEditable()) {
    SelPORT->setEditable(escrito);
    if (escrito) {
      SelPORT->setInsertPolicy(QComboBox::NoInsert);
      SelPORT->setCompleter(nullptr);  // a path is taken as typed
      connect(SelPORT->lineEdit(), &QLineEdit::editingFinished, this, &TFConfigHarw::SelPORTEscrito);
    }
  }
  SelPORT->clear();
  // The firmware list shows the ports of the active kind; USB_ picks the USB address or the
  // USB-232 one as the current entry.
  if (Firmware()) {
    std::vector<std::string> lista;
    ListaPuertos(lista, true, USB_);
    const std::string& actual = USB_ ? ADDR_USB_ : ADDR_USB_COM;
    // The profile's own port stays visible while it is not plugged in.
    bool esta = false;
    for (const auto& n : lista) esta = esta || n == actual;
    // An empty address is not added; findText then gives -1 and nothing is selected.
    if (!esta && !actual.empty()) lista.push_back(actual);
    for (const auto& n : lista) SelPORT->addItem(Q(n));
    SelPORT->setCurrentIndex(SelPORT->findText(Q(actual)));
  } else {
    // Pin-level ports by the port table, each with the device node it stands for.
    const int indice = DaIndicePuerto(AddrB);
    const bool lpt = indice >= 4;
    // Table indices from 4 up are parallel ports and 0 to 3 serial ones, and only the current
    // port's kind is listed. For example, table index 5 lists entries 4 and up, with row 1
    // selected.
    for (int i = lpt ? 4 : 0; i < (lpt ? NumPuertos : 4); ++i)
      SelPORT->addItem(Q(NombrePuertoTabla(DaDireccionPuerto(i)) + "  " + NodoDePuerto(i)));
    SelPORT->setCurrentIndex(lpt ? indice - 4 : indice);
  }
  // The tooltip carries the full text, which may be wider than the box.
  SelPORT->setToolTip(SelPORT->currentText());
}

void TFConfigHarw::SelPORTEscrito() {
  if (Actualizando || !SelPORT->isEditable()) return;
  const std::string escrito = S(SelPORT->currentText().trimmed());
  const int i = SelPORT->findText(Q(escrito));
  // Text that is empty or names the already selected entry changes nothing; the box shows that
  // entry again.
  if (escrito.empty() || (i >= 0 && i == SelPORT->currentIndex())) {
    // Nothing new: the box shows the link's port again.
    SelPORT->setEditText(SelPORT->itemText(SelPORT->currentIndex()));
    return;
  }
  if (i >= 0) {
    SelPORT->setCurrentIndex(i);  // a listed port typed out
  } else if (Firmware()) {
    ADDR_USB_COM = escrito;
    PonSelAddr();
  } else {
    // "COM2" names a port of the table; any other text is the device node
    // of the profile's COM port.
    const std::string nodo = NodoSerie(escrito);
    int com = -1;
    for (int c = 0; c < 4; ++c)
      if (nodo == "/dev/ttyS" + std::to_string(c) && escrito.rfind('/', 0) != 0) com = c;
    if (com >= 0) {
      AddrB = DaDireccionPuerto(com);
      NodoPuerto.clear();
    } else {
      NodoPuerto = nodo;
    }
    PonSelAddr();
  }
  // The typed port then goes through the same release and refill as a port picked from the list.
  SelPORTChange();
}

// Each output row's offset choice comes from the profile; the offsets exist only on a parallel
// port, so the boxes are hidden on other links.
void TFConfigHarw::PonAddr_MAS() {
  const bool lpt = TipoEnlace() == TTipoEnlace::teLPT;
  for (int l = 0; l < 6; ++l) {
    MasAddr[l]->setCurrentIndex(EleccionDeLinea(LineasSalida[l]));
    MasAddr[l]->setVisible(lpt);
  }
}

void TFConfigHarw::RellenaBits(TLineaPerfil linea) {
  QComboBox* lista = SelBits[linea];
  lista->clear();
  // The bit names come from the register that the line's offset currently points at, so the list
  // changes with the offset.
  for (const char* n : NombresBits(RegistroDeLinea(linea))) lista->addItem(n);
  // A mask of more than one bit (a hand-edited profile) selects nothing.
  lista->setCurrentIndex(DaNumeroBit(MascaraLinea(linea), -1));
  // Shows the line's offset text next to its bits.
  Mas[linea]->setText(Q(TextoDesplazamiento(linea)));
}

// On a firmware link the stop packet is sent when `reabrir` is set or the port is open (EnviaStop
// opens it if needed). On an open pin-level link the lines rest instead. The port is closed either
// way.
void TFConfigHarw::SueltaEnlace(bool reabrir) {
  if (Firmware()) {
    if (reabrir || PuertoAbierto()) EnviaStop();
  } else if (PuertoAbierto()) {
    ReposaLineas();
    // No line is driven any more: no box shows one.
    for (QCheckBox* t : Tests) t->setChecked(false);
  }
  CierraPuerto(USB_);
}

// Pins rest first, then Vdd is switched off, and only then are the end levels applied.
void TFConfigHarw::ReposaLineas() {
  PinesReposo();
  VddOff();
  PonPines_END();
}

// On an open pin-level port the lines are rested before the change (under the old wiring) and
// after it (under the new one), so no line stays driven through a wiring it no longer matches.
void TFConfigHarw::CambiaCableado(const std::function<void()>& cambio) {
  // While the code itself fills controls, the change is skipped as well, not only the resting.
  if (Actualizando) return;
  const bool conducidas = !Firmware() && PuertoAbierto();
  if (conducidas) {
    PinesReposo();
    VddOff();
  }
  cambio();
  if (conducidas) {
    PinesReposo();
    VddOff();
    // The lines are at rest: no box shows one driven.
    for (QCheckBox* t : Tests) t->setChecked(false);
  }
}

// The link is released first, because the port about to be chosen may differ from the open one.
void TFConfigHarw::SelPORTChange() {
  SueltaEnlace(false);
  const bool fw = Firmware();
  PanelPort->setVisible(!fw);
  Panel_END->setVisible(!fw);
  UsVdd->setEnabled(!fw);
  UsMclr->setEnabled(!fw);
  for (QComboBox* c : SelBits) c->clear();

  // Marks the radio of the link kind now in the profile.
  MarcaTipoEnlace();
  if (fw) {
    const std::string texto = S(SelPORT->currentText());
    // An empty port text keeps the stored address.
    if (!texto.empty()) (USB_ ? ADDR_USB_ : ADDR_USB_COM) = texto;
    Label1->clear();
    // A firmware link always uses Vdd and MCLR; their boxes are ticked and were disabled above.
    UsVdd->setChecked(true);
    UsMclr->setChecked(true);
    Usa_Vdd = Usa_Mclr = true;
  } else {
    // A user's pick from the list sets AddrB from the row; LPTClick sets CambioEnlace because it
    // has already set AddrB.
    if (!CambioEnlace) {
      PonLedsNil();
      const int i = std::max(0, SelPORT->currentIndex());
      const uint16_t antes = AddrB;
      // Parallel entries start at table index 4, so row 1 on LPT is table port 5.
      AddrB = DaDireccionPuerto(TipoEnlace() == TTipoEnlace::teLPT ? i + 4 : i);
      // Another port of the list stands on its usual device node, as listed.
      if (AddrB != antes && !NodoPuerto.empty()) {
        NodoPuerto.clear();
        PonSelAddr();
      }
    }
    // Four upper-case hex digits, for example AddrB 0x2F8 shows "$02F8".
    Label1->setText(QStringLiteral("$%1").arg(AddrB, 4, 16, QLatin1Char('0')).toUpper());
    std::array<int, 6> elecciones{};
    // Offset row 1 means +2; row 0 or no selection (-1) means +0.
    for (int l = 0; l < 6; ++l) elecciones[l] = MasAddr[l]->currentIndex() == 1 ? 1 : 0;
    PonDireccionesEnlace(elecciones);
    for (int l = 0; l < NumLineasPerfil; ++l) RellenaBits(static_cast<TLineaPerfil>(l));
    PonAddr_MAS();
  }
  ListaHarw->setFocus();
}

void TFConfigHarw::MarcaTipoEnlace() {
  QRadioButton* const botones[] = {LPT, COM, RUSB_COM, RUSB};
  // The link type's value indexes this array, in the order LPT, COM, USB-232, USB.
  botones[static_cast<int>(TipoEnlace())]->setChecked(true);
}

void TFConfigHarw::LPTClick(QRadioButton* boton) {
  // The link kind cannot change while the window is locked or being filled.
  if (Actualizando || Bloqueado()) return;
  Timer->stop();
  SueltaEnlace(false);
  CambioEnlace = true;
  USB_COM = USB_ = false;
  NodoPuerto.clear();  // a device node names a port of one kind
  const int i = std::max(0, SelPORT->currentIndex());
  const QString nombre = boton->objectName();
  // The current list row is clamped into the new kind's range. For example, row 3 of the COM list
  // becomes table port 6, the third parallel port.
  if (nombre == "LPT") AddrB = DaDireccionPuerto(std::min(i, 2) + 4);
  else if (nombre == "COM") AddrB = DaDireccionPuerto(std::min(i, 3));
  else {
    // Both firmware kinds use the fixed AddrB 0x3F8; only the USB radio also sets USB_.
    AddrB = 0x3F8;
    USB_COM = true;
    USB_ = nombre == "RUSB";
  }
  PonSelAddr();
  // The change ends unlocked: BlockClick then opens a pin-level port with its lines at rest,
  // starts the LED timer and sets the enabling.
  Block->setChecked(true);
  SelPORTChange();
  Block->setChecked(false);
  BlockClick();
  CambioEnlace = false;
}

// The row's selected bit index is kept across the refill, because the new register has its own
// list of names.
void TFConfigHarw::MasAddrChange(int l) {
  CambiaCableado([this, l] {
    const TLineaPerfil linea = LineasSalida[l];
    const int bit = SelBits[linea]->currentIndex();
    DireccionLinea(linea) = DaAddr_MAS(MasAddr[l]->currentIndex());
    RellenaBits(linea);
    SelBits[linea]->setCurrentIndex(bit);
  });
}

void TFConfigHarw::SelDataClick() {
  if (Actualizando) return;
  for (int l = 0; l < NumLineasPerfil; ++l) {
    const int i = SelBits[l]->currentIndex();
    // Each row with a selection gets the single-bit mask of that index; a row with nothing
    // selected keeps its mask.
    if (i >= 0) MascaraLinea(static_cast<TLineaPerfil>(l)) = DaMascaraBit(i, 0);
  }
  ListaHarw->setFocus();
}

void TFConfigHarw::selinvDataClick() {
  if (Actualizando) return;
  // All inversion flags are read back from the boxes, not only the clicked one.
  for (int l = 0; l < NumLineasPerfil; ++l) InversionLinea(static_cast<TLineaPerfil>(l)) = SelInv[l]->isChecked();
  // The lines show the new inversion at once (only where a test drives them).
  if (!Bloqueado() && PuertoAbierto()) TestDataClick(-1);
}

void TFConfigHarw::UsVddClick() {
  if (Actualizando) return;
  const bool libre = !Bloqueado();
  const bool pines = !Firmware();
  // Vdd and MCLR can be switched off only on an unlocked pin-level link.
  UsVdd->setEnabled(libre && pines);
  UsMclr->setEnabled(libre && pines);
  Usa_Vdd = UsVdd->isChecked();
  Usa_Vpp2 = UsVpp2->isChecked();
  Usa_Mclr = UsMclr->isChecked();
  // Sets one used-or-unused line's controls: its LED follows the usage alone, and its other
  // controls also need the window to be unlocked.
  const auto habilita = [&](TLineaPerfil linea, int fila, bool usa) {
    Leds[linea]->setEnabled(usa);
    SelBits[linea]->setEnabled(libre && usa);
    SelInv[linea]->setEnabled(libre && usa);
    Tests[fila]->setEnabled(libre && usa);
    Ends[fila]->setEnabled(libre && usa);
    MasAddr[fila]->setEnabled(libre && usa);
  };
  // The second argument is the line's index among the six output rows: Vpp2 is 3, Vdd is 4 and
  // MCLR is 5.
  habilita(lpVdd, 4, Usa_Vdd);
  habilita(lpVpp2, 3, Usa_Vpp2);
  habilita(lpMclr, 5, Usa_Mclr);
  Panel1->setEnabled(libre);
  PanelPort->setEnabled(libre);
  Panel_END->setEnabled(libre);
}

void TFConfigHarw::CData_ENDClick() {
  if (Actualizando || Bloqueado()) return;
  // The end boxes are read in row order: Data, Clock, Vpp, Vpp2, Vdd, MCLR.
  DEF_BIT_DATA = Ends[0]->isChecked();
  DEF_BIT_CLOCK = Ends[1]->isChecked();
  DEF_BIT_VPP = Ends[2]->isChecked();
  DEF_BIT_VPP2 = Ends[3]->isChecked();
  DEF_BIT_VDD = Ends[4]->isChecked();
  DEF_BIT_MCLR = Ends[5]->isChecked();
}

void TFConfigHarw::Pon_END() {
  Ends[0]->setChecked(DEF_BIT_DATA);
  Ends[1]->setChecked(DEF_BIT_CLOCK);
  Ends[2]->setChecked(DEF_BIT_VPP);
  Ends[3]->setChecked(DEF_BIT_VPP2);
  Ends[4]->setChecked(DEF_BIT_VDD);
  Ends[5]->setChecked(DEF_BIT_MCLR);
}

void TFConfigHarw::EnviaStop() {
  // Opens the port when it is closed; if that fails, nothing is sent. Otherwise the programmer is
  // reset and the packet '>', 'Z' and six zero bytes goes out.
  if (!PuertoAbierto()) AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, false);
  if (!PuertoAbierto()) return;
  ResetProgramador();
  TPaquete[0] = '>';
  TPaquete[1] = 'Z';
  for (int i = 2; i < 8; ++i) TPaquete[i] = 0;
  EnviaPaquete(8);
}

void TFConfigHarw::BlockClick() {
  const bool libre = !Bloqueado();
  Panel1->setEnabled(libre);
  PanelPort->setEnabled(libre);
  Panel_END->setEnabled(libre);
  if (!libre) {
    // Locking clears the LEDs and the test boxes, and releases the link (a firmware link gets its
    // stop packet).
    PonLedsNil();
    SueltaEnlace(true);
  } else if (!Firmware()) {
    // The LEDs read the lines through the port, which must be held for it.
    if (!PuertoAbierto()) AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, true);
    // Every test box is clear: so is every line, Vdd too.
    if (PuertoAbierto()) {
      PinesReposo();
      VddOff();
    }
  }
  // Only a pin-level link polls here. A firmware link's timer is started by a successful test
  // reply in TestDataClick.
  if (!Firmware()) {
    if (libre) Timer->start();
    else Timer->stop();
  }
  UsVddClick();
}

TPruebas TFConfigHarw::Pruebas() const {
  TPruebas p;
  p.Data = Tests[0]->isChecked();
  p.Clock = Tests[1]->isChecked();
  p.Vpp = Tests[2]->isChecked();
  p.Vpp2 = Tests[3]->isChecked();
  p.Vdd = Tests[4]->isChecked();
  p.Mclr = Tests[5]->isChecked();
  return p;
}

// `linea` is the clicked row, or -1 when all boxes are only being applied again (after an
// inversion change).
void TFConfigHarw::TestDataClick(int linea) {
  const bool abierto = PuertoAbierto();
  // The port is opened on demand; `abierto` remembers whether it was already open before this
  // click.
  if (!abierto) AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, true);
  if (!PuertoAbierto()) {
    // The opener has said why; a line that was not driven is not shown ticked.
    if (linea >= 0) Tests[linea]->setChecked(false);
    return;
  }
  const TPruebas p = Pruebas();
  if (!Firmware()) {
    // A port opened just now: its lines rest, each on the register the
    // window shows for it, before the boxes drive them.
    if (!abierto) PinesReposo();
    p.Data ? DatoAlto() : DatoBajo();
    p.Clock ? ClockAlto() : ClockBajo();
    p.Vdd ? VddOn() : VddOff();
    p.Vpp ? VppOn() : VppOff();
    if (Usa_Vpp2) p.Vpp2 ? Vpp2On() : Vpp2Off();
    // Vpp2 and MCLR are driven only when the profile uses them.
    if (Usa_Mclr) p.Mclr ? MclrActivo() : MclrReposo();
    return;
  }
  // The firmware gets one packet with every box's state. Its last byte is 1 when the row just
  // clicked is now ticked.
  PurgaCom();
  SumaXor = 0;
  TPaquete[0] = '>';
  TPaquete[1] = 'Y';
  TPaquete[2] = BytePinesFw(p);
  for (int i = 3; i < 7; ++i) TPaquete[i] = 0;
  TPaquete[7] = linea >= 0 && Tests[linea]->isChecked() ? 1 : 0;
  // A failed send is tried once more, after reopening the port and resetting the programmer.
  if (!EnviaPaquete(8)) {
    CierraPuerto(USB_);
    AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, true);
    ResetProgramador();
    EnviaPaquete(8);
  }
  // A two-byte reply carries the pin state in its second byte and starts the LED refresh; no reply
  // stops it.
  if (LeeRespuesta(2)) {
    EstadoPines = BufferRx[1];
    Timer->start();
  } else {
    Timer->stop();
  }
}

void TFConfigHarw::TimerTimer() {
  if (Actualizando) return;
  // The window was locked meanwhile: polling stops and the port is given up.
  if (Bloqueado()) {
    Timer->stop();
    CierraPuerto(USB_);
    return;
  }
  // A pin-level port that could not be opened has nothing to show.
  if (!Firmware() && !PuertoAbierto()) return;
  // One LED state per line, from the last firmware reply or read from the pins.
  const TLeds leds = Firmware() ? LedsFirmware(EstadoPines) : LedsPines();
  for (int l = 0; l < NumLineasPerfil; ++l) Le(static_cast<TLineaPerfil>(l), leds[l]);
}

void TFConfigHarw::ListaHarwClick() {
  if (Actualizando || !ListaHarw->currentItem()) return;
  Timer->stop();
  // The open link is released with its stop, because the chosen profile may name another port.
  SueltaEnlace(true);
  PerfilHardware = S(ListaHarw->currentItem()->text());
  LeePerfilHardware(PerfilHardware);
  FormShow();
}

void TFConfigHarw::GuardarClick() {
  const std::string pregunta = Texto("**g", "Save the profile") + " " + PerfilHardware + " ?";
  // A confirmation hook, when set, answers instead of the box.
  const bool si = AlConfirmar ? AlConfirmar(pregunta)
                              : QMessageBox::question(this, windowTitle(), Q(pregunta)) == QMessageBox::Yes;
  // Even when confirmed, a profile with no name is not saved.
  if (si && !PerfilHardware.empty() && !GuardaPerfilHardware(PerfilHardware))
    Mensaje(Texto("**s", "The profile could not be saved:") + " " + RutaPerfil(PerfilHardware));
  // The list is refilled and the selection restored while handlers are held off.
  Actualizando = true;
  GetDirs();
  SeleccionaPerfil();
  Actualizando = false;
}

void TFConfigHarw::EliminarClick() {
  const std::string pregunta = Texto("**e", "Delete the profile") + " " + PerfilHardware + " ?";
  const bool si = AlConfirmar ? AlConfirmar(pregunta)
                              : QMessageBox::question(this, windowTitle(), Q(pregunta)) == QMessageBox::Yes;
  if (!si) return;
  Actualizando = true;
  // A failed delete keeps the list and the current profile as they were.
  if (!BorraPerfilHardware(PerfilHardware)) {
    Mensaje(Texto("**d", "The profile could not be deleted:") + " " + RutaPerfil(PerfilHardware));
    Actualizando = false;
    return;
  }
  GetDirs();
  // No profile is selected after a delete; FormShow then disables Save and Delete.
  PerfilHardware.clear();
  FormShow();
}

void TFConfigHarw::GuardarcomoClick() {
  std::optional<std::string> escrito;
  // Without a name hook nothing is entered, and only the list is refreshed.
  if (AlPedirNombre) escrito = AlPedirNombre();
  std::string nombre, motivo;
  if (escrito && !escrito->empty()) {
    // The check returns the name to save under; a rejected name is reported as typed.
    if (!NombrePerfilValido(*escrito, nombre, motivo)) {
      Mensaje(Texto("**n", "A profile name must not be empty nor hold '/', '\\' or control characters:") + " " +
              *escrito);
    } else if (!GuardaPerfilHardware(nombre)) {
      Mensaje(Texto("**s", "The profile could not be saved:") + " " + RutaPerfil(nombre));
    } else {
      // The saved name becomes the current profile; FormShow reloads the window and clears
      // Actualizando.
      PerfilHardware = nombre;
      Actualizando = true;
      GetDirs();
      FormShow();
      return;
    }
  }
  Actualizando = true;
  GetDirs();
  SeleccionaPerfil();
  Actualizando = false;
}

void TFConfigHarw::OkClick() {
  CancelarHarw = false;
  close();
}

void TFConfigHarw::CancelarClick() { close(); }

void TFConfigHarw::Mensaje(const std::string& texto) {
  // Nobody answers a box once the program is closing.
  if (CierrePedido()) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    return;
  }
  if (AlMensaje) AlMensaje(texto);
  else QMessageBox::warning(this, windowTitle(), Q(texto));
}

bool TFConfigHarw::eventFilter(QObject* objeto, QEvent* e) {
  // Return ends the typing of a port (the box has taken it); it does not
  // reach the dialog, whose default button would close the window.
  if (objeto == SelPORT && e->type() == QEvent::KeyPress && SelPORT->isEditable()) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    // Return and Enter are both swallowed while the box is editable; other keys pass on.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(objeto, e);
}

void TFConfigHarw::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Reset at every show, so each showing runs FormClose once.
  cerrado_ = false;
  // Keeps the previous operation interface; FormClose or the destructor puts it back.
  anterior_ = PonInterfazOperacion(this);
  instalada_ = true;
  FormShow();
}

void TFConfigHarw::FormClose() {
  Timer->stop();
  // The lines go to rest and to their end levels on the link that is open
  // now, as edited, before the port closes and the profile is saved or
  // reloaded.
  if (Firmware()) {
    EnviaStop();
  } else {
    // A closed parallel port is opened so its lines can rest; a closed serial link is not reopened
    // here.
    if (!PuertoAbierto() && TipoEnlace() == TTipoEnlace::teLPT)
      AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, false);
    if (PuertoAbierto()) ReposaLineas();
  }
  CierraPuerto(USB_);
  // On cancel the starting profile is read back from its file, undoing every edit made in the
  // window.
  if (CancelarHarw) {
    PerfilHardware = PerfilInicial;
    // A starting profile deleted meanwhile leaves none selected, as a
    // missing file does at start-up.
    if (!LeePerfilHardware(PerfilHardware)) PerfilHardware.clear();
    // The restored profile's parallel port rests too, with its own wiring.
    if (!PerfilHardware.empty() && !Firmware() && TipoEnlace() == TTipoEnlace::teLPT &&
        AbrePuerto(AddrB, USB_COM, ADDR_USB_COM, ADDR_USB_, USB_, false)) {
      ReposaLineas();
      CierraPuerto(USB_);
    }
  } else if (!PerfilHardware.empty() && !GuardaPerfilHardware(PerfilHardware)) {
    Mensaje(Texto("**s", "The profile could not be saved:") + " " + RutaPerfil(PerfilHardware));
  }
  if (instalada_) PonInterfazOperacion(anterior_);
  instalada_ = false;
  anterior_ = nullptr;
}

void TFConfigHarw::closeEvent(QCloseEvent* e) {
  // A close can pass through both closeEvent and done; cerrado_ makes FormClose run only the first
  // time.
  if (!cerrado_) {
    cerrado_ = true;
    FormClose();
  }
  QDialog::closeEvent(e);
}

void TFConfigHarw::done(int r) {
  if (!cerrado_) {
    cerrado_ = true;
    FormClose();
  }
  QDialog::done(r);
}
