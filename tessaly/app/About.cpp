/*
 * Builds a modal About box as one centred column: a standard computer icon, the bold name, the
 * version text, two lines on the programmer and its device file, and an OK button that accepts the
 * dialog.
 */
#include "About.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

const char* const TessalyVersion = "Version 2.41beta";

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Tessaly");
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  // The icon is two text lines high, so it scales with the dialog's font; at a 16-pixel line it is
  // 32 by 32.
  const int side = fontMetrics().height() * 2;
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(side, side));
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = new QLabel("<b>Tessaly</b>", this);
  layout->addWidget(title, 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel(TessalyVersion, this), 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel("Programmer for the Vorra parallel-port programmer.", this), 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel("Devices are described in vorra.ini beside the program.", this), 0,
                    Qt::AlignHCenter);
  OKButton = new QPushButton("OK", this);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  // Accepting ends exec() with the Accepted result.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
