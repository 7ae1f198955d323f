// Number edit boxes: every user edit leaves a valid text or is refused.
#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "HexEdit.h"

// Drives the number edit boxes with real key clicks, pastes, cuts and inserts through QtTest, and
// compares the text each box is left with. Each test builds a fresh Caja, a shown window holding
// one THexEdicion and one THexEdit, and waits for that window to be active before sending keys, so
// focus moves between the two boxes behave as they would for a user. Data-driven rows set the
// radix, validation, range, MaxLength, the starting text and the caret or selection, then name one
// action and the text it must leave. The metatype declaration lets TEditBase serve as a column
// type in those rows.
Q_DECLARE_METATYPE(TEditBase)

namespace {

// Both boxes are children of one window, so Qt deletes them along with it and the raw pointers
// need no delete; moving focus from one box to the other is what triggers the focus-loss and
// focus-entry behaviour tested below.
struct Caja {
  QWidget ventana;
  THexEdicion* caja;  // no normalising on focus loss, so the table sees the raw text
  THexEdit* otra;
  Caja() {
    caja = new THexEdicion(&ventana);
    otra = new THexEdit(&ventana);
    // Placed below the first box so the two do not overlap.
    otra->move(0, 40);
    ventana.show();
    caja->setFocus();
  }
};

}  // namespace

class NumerosTest : public QObject {
  Q_OBJECT
private slots:
  void teclas_data();
  void teclas();
  void pegar_data();
  void pegar();
  void pegarYCortar();
  void setValue_data();
  void setValue();
  void salidaDelFoco();
  void seleccionAlEntrar();
};

void NumerosTest::teclas_data() {
  QTest::addColumn<TEditBase>("base");
  QTest::addColumn<bool>("valida");
  QTest::addColumn<uint>("minimo");
  QTest::addColumn<uint>("maximo");
  QTest::addColumn<int>("longitud");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<int>("selInicio");
  QTest::addColumn<int>("selLargo");  // 0: caret at selInicio
  QTest::addColumn<int>("tecla");
  QTest::addColumn<QString>("queda");

  // M spans the whole 32-bit range, so rows that use it with Validate off test only the radix, the
  // length and the editing keys.
  const uint M = 0xFFFFFFFFu;
  QTest::newRow("g refused") << ebHex << false << 0u << M << 4 << "3" << 1 << 0 << int(Qt::Key_G) << "3";
  QTest::newRow("a upper-cased") << ebHex << false << 0u << M << 4 << "3" << 1 << 0 << int(Qt::Key_A)
                                 << "3A";
  QTest::newRow("octal 8") << ebOct << false << 0u << M << 4 << "7" << 1 << 0 << int(Qt::Key_8) << "7";
  QTest::newRow("octal 7") << ebOct << false << 0u << M << 4 << "7" << 1 << 0 << int(Qt::Key_7) << "77";
  QTest::newRow("binary 2") << ebBin << false << 0u << M << 8 << "1" << 1 << 0 << int(Qt::Key_2) << "1";
  QTest::newRow("decimal A") << ebDec << false << 0u << M << 8 << "1" << 1 << 0 << int(Qt::Key_A) << "1";
  QTest::newRow("blank") << ebHex << false << 0u << M << 4 << "1" << 1 << 0 << int(Qt::Key_Space) << "1";
  // 0x400 followed by 0 would be 0x4000, above the 0x3FFF maximum, so the key is refused; the next
  // row reaches exactly 0x3FFF and is kept.
  QTest::newRow("over max") << ebHex << true << 0u << 0x3FFFu << 4 << "400" << 3 << 0 << int(Qt::Key_0)
                            << "400";
  QTest::newRow("at max") << ebHex << true << 0u << 0x3FFFu << 4 << "3FF" << 3 << 0 << int(Qt::Key_F)
                          << "3FFF";
  QTest::newRow("replaces selection") << ebHex << true << 0u << 0x3FFFu << 4 << "3FFF" << 0 << 1 << int(Qt::Key_1)
                                      << "1FFF";
  // Backspace would leave "1", which is 1 and below the 0x10 minimum, so the text stays "10"; an
  // emptied box, as in "delete to empty", is still accepted.
  QTest::newRow("below min by backspace")
      << ebHex << true << 0x10u << 0xFFu << 4 << "10" << 2 << 0 << int(Qt::Key_Backspace) << "10";
  QTest::newRow("backspace at start") << ebHex << false << 0u << M << 4 << "12" << 0 << 0 << int(Qt::Key_Backspace)
                                      << "12";
  QTest::newRow("backspace") << ebHex << false << 0u << M << 4 << "12" << 2 << 0 << int(Qt::Key_Backspace)
                             << "1";
  QTest::newRow("delete selection") << ebHex << false << 0u << M << 4 << "1234" << 1 << 2 << int(Qt::Key_Delete)
                                    << "14";
  QTest::newRow("delete to empty") << ebHex << true << 5u << 9u << 4 << "7" << 0 << 0 << int(Qt::Key_Delete)
                                   << "";
  QTest::newRow("delete makes below min")
      << ebHex << true << 0x20u << 0xFFu << 4 << "21" << 0 << 0 << int(Qt::Key_Delete) << "21";
  QTest::newRow("max length") << ebHex << false << 0u << M << 4 << "1234" << 4 << 0 << int(Qt::Key_5)
                              << "1234";
  // Replacing a one-character selection keeps the length at 4, so MaxLength does not refuse this
  // key, unlike the row before it.
  QTest::newRow("max length replacing") << ebHex << false << 0u << M << 4 << "1234" << 3 << 1 << int(Qt::Key_5)
                                        << "1235";
}

void NumerosTest::teclas() {
  QFETCH(TEditBase, base);
  QFETCH(bool, valida);
  QFETCH(uint, minimo);
  QFETCH(uint, maximo);
  QFETCH(int, longitud);
  QFETCH(QString, texto);
  QFETCH(int, selInicio);
  QFETCH(int, selLargo);
  QFETCH(int, tecla);
  QFETCH(QString, queda);
  Caja c;
  QVERIFY(QTest::qWaitForWindowActive(&c.ventana));
  c.caja->SetNumBase(base);
  c.caja->SetValidate(valida);
  c.caja->SetMinValue(minimo);
  c.caja->SetMaxValue(maximo);
  c.caja->SetMaxLength(longitud);
  c.caja->setText(texto);
  // A zero selLargo means no selection, only a caret placed at selInicio.
  if (selLargo) c.caja->setSelection(selInicio, selLargo);
  else c.caja->setCursorPosition(selInicio);
  QTest::keyClick(c.caja, Qt::Key(tecla), Qt::NoModifier);
  QCOMPARE(c.caja->text(), queda);
}

// A paste goes in as its characters would if typed one by one at the
// caret: what a key would be refused for (not a digit of the box's radix,
// past MaxLength, past MaxValue) is left out, the rest stays, and the caret
// ends after the last character kept.
void NumerosTest::pegar_data() {
  QTest::addColumn<int>("longitud");    // MaxLength, 0: the search box's default
  QTest::addColumn<uint>("maximo");     // MaxValue with Validate, 0: no validation
  QTest::addColumn<QString>("texto");
  QTest::addColumn<int>("selInicio");
  QTest::addColumn<int>("selLargo");    // 0: caret at selInicio
  QTest::addColumn<QString>("portapapeles");
  QTest::addColumn<QString>("queda");
  QTest::addColumn<int>("cursor");

  // Only hex digits survive: "48 69" loses its blank and gives "4869", and the caret ends at 4,
  // after the last digit kept.
  QTest::newRow("bytes with a blank") << 0 << 0u << "" << 0 << 0 << "48 69" << "4869" << 4;
  QTest::newRow("over the selection") << 0 << 0u << "AB" << 0 << 2 << "48 69" << "4869" << 4;
  // Pasted at caret 1, "a, b" keeps A and B upper-cased, drops the comma and the blank, and leaves
  // the caret at 3.
  QTest::newRow("in the middle") << 0 << 0u << "1234" << 1 << 0 << "a, b" << "1AB234" << 3;
  // In "0x48\n", the x and the line break are not hex digits, so the leading 0 stays and the
  // result is "048".
  QTest::newRow("prefix and line break") << 0 << 0u << "" << 0 << 0 << "0x48\n" << "048" << 3;
  QTest::newRow("no digit at all") << 4 << 0u << "12" << 2 << 0 << "G" << "12" << 2;
  QTest::newRow("no digit over a selection") << 4 << 0u << "12" << 0 << 2 << "--" << "12" << 2;
  QTest::newRow("one digit") << 4 << 0u << "12" << 2 << 0 << "3f" << "123F" << 4;
  QTest::newRow("stops at MaxLength") << 4 << 0u << "12" << 2 << 0 << "3f ff" << "123F" << 4;
  QTest::newRow("past MaxLength") << 4 << 0u << "12" << 2 << 0 << "345" << "1234" << 4;
  // "3FFF" fills the box up to the maximum; the trailing 0 would make 0x3FFF0, past both MaxValue
  // and MaxLength, so it is left out.
  QTest::newRow("past MaxValue") << 4 << 0x3FFFu << "" << 0 << 0 << "3fff 0" << "3FFF" << 4;
}

void NumerosTest::pegar() {
  QFETCH(int, longitud);
  QFETCH(uint, maximo);
  QFETCH(QString, texto);
  QFETCH(int, selInicio);
  QFETCH(int, selLargo);
  QFETCH(QString, portapapeles);
  QFETCH(QString, queda);
  QFETCH(int, cursor);
  Caja c;
  QVERIFY(QTest::qWaitForWindowActive(&c.ventana));
  THexEdicion* e = c.caja;
  if (longitud) e->SetMaxLength(longitud);
  if (maximo) {
    e->SetValidate(true);
    e->SetMaxValue(maximo);
  }
  e->setText(texto);
  if (selLargo) e->setSelection(selInicio, selLargo);
  else e->setCursorPosition(selInicio);
  // The paste goes through the system clipboard and Ctrl+V, as a user would do it.
  QApplication::clipboard()->setText(portapapeles);
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(e->text(), queda);
  QCOMPARE(e->cursorPosition(), cursor);
}

void NumerosTest::pegarYCortar() {
  Caja c;
  QVERIFY(QTest::qWaitForWindowActive(&c.ventana));
  THexEdicion* e = c.caja;
  e->SetMaxLength(4);
  // The word boxes take a paste the same way.
  c.otra->setFocus();
  c.otra->selectAll();
  QApplication::clipboard()->setText("00 FF");
  QTest::keyClick(c.otra, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(c.otra->text(), QString("00FF"));
  e->setFocus();
  // A cut that would leave a value below the minimum is refused.
  e->SetValidate(true);
  e->SetMinValue(0x10);
  e->SetMaxValue(0xFF);
  e->setText("1F");
  e->setSelection(0, 1);
  // Cutting the selected "1" would leave "F", which is 0xF and below the 0x10 minimum, so the cut
  // is refused and the text is unchanged.
  QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(e->text(), QString("1F"));
  // A dropped text goes through the same rule.
  e->SetValidate(false);
  e->setText("1");
  e->setCursorPosition(1);
  e->insert("zz");  // the call a drop ends in
  QCOMPARE(e->text(), QString("1"));
  // Of "z2" only the digit is kept, which shows that insert filters character by character instead
  // of refusing the whole string.
  e->insert("z2");
  QCOMPARE(e->text(), QString("12"));
}

void NumerosTest::setValue_data() {
  QTest::addColumn<int>("longitud");
  QTest::addColumn<TEditBase>("base");
  QTest::addColumn<bool>("valida");
  QTest::addColumn<uint>("valor");
  QTest::addColumn<QString>("texto");
  // SetValue pads with zeros up to MaxLength but never cuts digits: 0x12345 still shows all five
  // of them.
  QTest::newRow("five digits past length 4") << 4 << ebHex << false << 0x12345u << "12345";
  QTest::newRow("four digits") << 4 << ebHex << false << 0x3Fu << "003F";
  QTest::newRow("six digits") << 6 << ebHex << false << 0x3Fu << "00003F";
  // With Validate on, 0x5000 is clamped to the 0x3FFF maximum; with it off, the value is shown as
  // given.
  QTest::newRow("clamped") << 4 << ebHex << true << 0x5000u << "3FFF";
  QTest::newRow("own radix") << 4 << ebDec << false << 100u << "100";
  // Octal 8 is written "10"; in decimal and octal these rows expect no zero padding.
  QTest::newRow("octal") << 4 << ebOct << false << 8u << "10";
}

void NumerosTest::setValue() {
  QFETCH(int, longitud);
  QFETCH(TEditBase, base);
  QFETCH(bool, valida);
  QFETCH(uint, valor);
  QFETCH(QString, texto);
  THexEdit e;
  // A THexEdit starts out showing "0000" before any setter has run.
  QCOMPARE(e.text(), QString("0000"));
  e.SetMaxLength(longitud);
  e.SetMaxValue(0x3FFF);
  e.SetValidate(valida);
  e.SetNumBase(base);
  e.SetValue(valor);
  QCOMPARE(e.text(), texto);
  // GetValue reports the clamped value only when validation is on.
  QCOMPARE(e.GetValue(), valida ? std::min(valor, 0x3FFFu) : valor);
}

void NumerosTest::salidaDelFoco() {
  Caja c;
  QVERIFY(QTest::qWaitForWindowActive(&c.ventana));
  QCOMPARE(c.caja->text(), QString());
  c.caja->SetValue(5);
  // SetValue leaves the search box's text empty.
  QCOMPARE(c.caja->text(), QString());
  QTest::keyClicks(c.caja, "3f");
  c.otra->setFocus();
  // On focus loss the search box keeps the raw typed text, while the word box below pads its "3f"
  // to "003F".
  QCOMPARE(c.caja->text(), QString("3F"));  // the search box keeps the typed bytes
  c.otra->selectAll();
  QTest::keyClicks(c.otra, "3f");
  c.caja->setFocus();
  QCOMPARE(c.otra->text(), QString("003F"));
}

void NumerosTest::seleccionAlEntrar() {
  Caja c;
  QVERIFY(QTest::qWaitForWindowActive(&c.ventana));
  c.otra->SetValue(0x12);
  // Focus gained by a non-mouse reason selects the whole text of the word box.
  c.otra->setFocus(Qt::OtherFocusReason);
  QCOMPARE(c.otra->selectedText(), QString("0012"));
  c.caja->setFocus();
  // The selection is cleared first so that the mouse case starts from no selection and cannot
  // merely see the one left over from the previous step.
  c.otra->deselect();
  c.otra->setFocus(Qt::MouseFocusReason);
  QVERIFY(c.otra->selectedText().isEmpty());
}

QTEST_MAIN(NumerosTest)
#include "numeros_test.moc"
