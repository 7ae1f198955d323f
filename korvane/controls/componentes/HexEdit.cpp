/*
 * Line edits that take only the digits of their number base (hex, decimal, octal or binary),
 * optionally held within a min..max range. A validator sends every user edit to Acepta, which
 * uppercases the text and, when the whole edit does not fit, keeps only the inserted characters
 * that each leave a valid text. previo_ remembers the last text so that the inserted part and any
 * growth in length can be found. PonTexto sets text from the program past the validator. THexEdit
 * keeps a zero-padded value and rewrites it after a change of base, limits or validation, and on
 * focus loss.
 */
#include "HexEdit.h"

#include <QFocusEvent>
#include <QValidator>

// Every user edit of a QLineEdit (keys, Backspace, Delete, cut, paste, a
// drop) ends in the validator; a text it calls Invalid is undone.
class THexEditBase::Validador : public QValidator {
public:
  explicit Validador(THexEditBase* caja) : QValidator(caja), caja_(caja) {}
  State validate(QString& texto, int& cursor) const override {
    // PonTexto raises programa_ around its setText, so text from the program skips every check.
    if (caja_->programa_) return Acceptable;
    const QString r = caja_->Acepta(texto, &cursor);
    // A null result means no inserted character could stay, and Invalid makes the edit undo the
    // change.
    if (r.isNull()) return Invalid;
    texto = r;
    return Acceptable;
  }

private:
  THexEditBase* caja_;
};

THexEditBase::THexEditBase(QWidget* parent) : QLineEdit(parent) {
  setValidator(new Validador(this));
  // previo_ follows each change, so Acepta and CabeTexto can compare a new text against the one it
  // replaces.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { previo_ = t; });
}

int THexEditBase::Radix() const {
  switch (base_) {
    case ebDec: return 10;
    case ebOct: return 8;
    case ebBin: return 2;
    default: return 16;
  }
}

void THexEditBase::SetNumBase(TEditBase b) { base_ = b; }
void THexEditBase::SetMinValue(uint32_t v) { min_ = v; }
void THexEditBase::SetMaxValue(uint32_t v) { max_ = v; }
void THexEditBase::SetValidate(bool v) { validate_ = v; }

namespace {

// "0".."9" give their value, "A".."F" 10..15; -1 for anything else.
int Digito(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

uint32_t Lee(const QString& t, int radix) {
  uint32_t v = 0;
  // At most 255 characters are read, and a non-digit counts as 0. For example, "1F" in radix 16
  // gives 1*16+15 = 31.
  for (int i = 0; i < t.size() && i < 255; ++i) {
    const int d = Digito(t[i]);
    v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  return v;
}

}  // namespace

uint32_t THexEditBase::GetValue() const { return Lee(text(), Radix()); }

bool THexEditBase::IsValidText(const QString& t) const {
  for (QChar c : t) {
    const int d = Digito(c);
    // Digito knows only uppercase, so Acepta uppercases first. A letter fails in decimal, for
    // example, because 10 >= 10.
    if (d < 0 || d >= Radix()) return false;
  }
  // An empty text passes, so the box can be cleared while typing.
  if (validate_ && !t.isEmpty()) {
    const uint32_t v = Lee(t, Radix());
    if (v < min_ || v > max_) return false;
  }
  return true;
}

bool THexEditBase::CabeTexto(const QString& t) const {
  // A text past maxLength_ is still accepted when it is no longer than the previous text, so an
  // over-long text can be shortened.
  return IsValidText(t) && !(t.size() > maxLength_ && t.size() > previo_.size());
}

QString THexEditBase::Acepta(const QString& nuevo, int* cursor) const {
  const QString t = nuevo.toUpper();
  // A null input becomes "", which the validator does not take as a rejection.
  if (CabeTexto(t)) return t.isNull() ? QString("") : t;
  // The text put in (a paste, a drop, a key) lies between what the edit
  // kept of the text before it; its characters go in one by one, as typed
  // keys would: each one that leaves a valid text stays, the rest drop.
  const QString antes = previo_.toUpper();
  qsizetype inicio = 0;
  while (inicio < antes.size() && inicio < t.size() && antes[inicio] == t[inicio]) ++inicio;
  qsizetype fin = 0;
  while (fin < antes.size() - inicio && fin < t.size() - inicio &&
         antes[antes.size() - 1 - fin] == t[t.size() - 1 - fin])
    ++fin;
  const QString cola = t.right(fin);
  QString r = t.left(inicio);
  bool alguno = false;
  for (qsizetype i = inicio; i < t.size() - fin; ++i) {
    if (!CabeTexto(r + t[i] + cola)) continue;
    r += t[i];
    alguno = true;
  }
  if (!alguno) return QString();
  if (cursor) *cursor = static_cast<int>(r.size());
  return r + cola;
}

void THexEditBase::PonTexto(const QString& t) {
  programa_ = true;
  setText(t);
  programa_ = false;
}

void THexEditBase::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // A mouse click keeps its caret position, while focus gained from the keyboard selects the whole
  // text.
  if (autoSelect_ && e->reason() != Qt::MouseFocusReason) selectAll();
}

// --- THexEdit ---------------------------------------------------------------

THexEdit::THexEdit(QWidget* parent) : THexEditBase(parent) { PonTexto("0000"); }

uint32_t THexEdit::ClampValue(uint32_t v) const {
  if (!Validate()) return v;
  if (v < MinValue()) return MinValue();
  if (v > MaxValue()) return MaxValue();
  return v;
}

void THexEdit::SetValue(uint32_t v) {
  v = ClampValue(v);
  // For example, 31 in hex with MaxLength() 4 gives "001F". Other bases get no padding.
  const int digitos = NumBase() == ebHex ? (MaxLength() == 6 ? 6 : 4) : 1;
  PonTexto(QString::number(v, Radix()).toUpper().rightJustified(digitos, '0'));
}

void THexEdit::SetNumBase(TEditBase b) {
  // The value is read in the old base before the switch, then written again in the new one.
  const uint32_t v = GetValue();
  THexEditBase::SetNumBase(b);
  SetValue(v);
}

void THexEdit::SetMinValue(uint32_t v) {
  THexEditBase::SetMinValue(v);
  // Writing the current value again clamps it into the new limits.
  SetValue(GetValue());
}

void THexEdit::SetMaxValue(uint32_t v) {
  THexEditBase::SetMaxValue(v);
  SetValue(GetValue());
}

void THexEdit::SetValidate(bool v) {
  THexEditBase::SetValidate(v);
  SetValue(GetValue());
}

void THexEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  SetValue(GetValue());
}

// --- THexEdicion ----------------------------------------------------------------

THexEdicion::THexEdicion(QWidget* parent) : THexEditBase(parent) {}
