#include "Info_Unit.h"
#include "Anwendung.h"
#include "Bilder.h"
#include "Start.h"
#include "Zeitlesen.h"
#include "ui_Info_Unit.h"

#include <QMouseEvent>

InfoDaten Info_Fuer(Programm p) {
    // The four programs are built and shipped together: one version for all of them.
    const QString version = QStringLiteral("Version ") + QString::fromLatin1(gemeinsam::Version());
    switch (p) {
    case Programm::Wochora: return {"Wochora", version, false, 220, 169};
    case Programm::Festora: return {"Festora", version, true, 246, 193};
    case Programm::Lunox: return {"Lunox - Wochora-Kontrollmodul", version, true, 246, 193};
    case Programm::Rozova: return {"Rozova", version, true, 244, 193};
    }
    return {};
}

Info_Adressen Hersteller_Adressen() {
    return {QString::fromUtf8(WOCHORA_HOMEPAGE), QString::fromUtf8(WOCHORA_KONTAKT)};
}

TInfo_Fenster::TInfo_Fenster(Programm p, plattform::Starter& starter, QWidget* parent,
                             const Info_Adressen& adressen)
    : QDialog(parent), ui_(std::make_unique<Ui::TInfo_Fenster>()), starter_(starter) {
    ui_->setupUi(this);
    const InfoDaten d = Info_Fuer(p);
    gemeinsam::Fester_Dialog(this, 272, d.ClientHoehe);
    ui_->Panel1->resize(257, d.PanelHoehe);
    ui_->ProductName->setText(d.ProductName);
    ui_->Version->setText(d.Version);
    ui_->Comments->setVisible(d.Comments);
    ui_->ProgramIcon->setPixmap(Programmbild(p));
    ui_->Homepage_Label->setText(adressen.homepage);
    ui_->Mail_Label->setText(adressen.mail);
    // Without an address its row says nothing: no caption, no link to click.
    ui_->Download_Label->setVisible(!adressen.homepage.isEmpty());
    ui_->Homepage_Label->setVisible(!adressen.homepage.isEmpty());
    ui_->Kontakt_Label->setVisible(!adressen.mail.isEmpty());
    ui_->Mail_Label->setVisible(!adressen.mail.isEmpty());
    // The licence as COPYING and the package's copyright file grant it.
    ui_->Hinweis_Label->setText(QStringLiteral("© 2026 Wochora-Team · GPL 3 oder später"));

    switch (p) {
    case Programm::Wochora:
        ui_->ProductName->move(88, 16);
        ui_->Version->move(88, 40);
        ui_->Download_Label->move(8, 88);
        ui_->Homepage_Label->move(64, 88);
        ui_->Kontakt_Label->move(8, 112);
        ui_->Mail_Label->move(64, 112);
        ui_->Hinweis_Label->move(8, 144);
        ui_->OKButton->move(98, 188);
        break;
    case Programm::Festora: ui_->Mail_Label->move(63, 136); break;
    case Programm::Lunox: ui_->OKButton->move(96, 212); break;
    case Programm::Rozova:
        ui_->OKButton->move(99, 212);
        ui_->Panel1->installEventFilter(this);
        break;
    }
    for (QLabel* link : {ui_->Homepage_Label, ui_->Mail_Label}) {
        QFont f = link->font();
        f.setBold(true);
        f.setUnderline(true);
        link->setFont(f);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    Linkfarbe_Setzen();
    // OK is the default and the cancel button: Enter and Esc both close.
    connect(ui_->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TInfo_Fenster::~TInfo_Fenster() = default;

bool TInfo_Fenster::eventFilter(QObject* o, QEvent* e) {
    // A click is a left press and its release over the same link. The second press of a
    // double click arrives as a double-click event and starts nothing, and a press that is
    // released elsewhere opens nothing. A press that a link passes on to its panel is the
    // link's own.
    const bool link = o == ui_->Homepage_Label || o == ui_->Mail_Label;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        if (link)
            gedrueckt_ = e->type() == QEvent::MouseButtonPress &&
                                 static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
                             ? o
                             : nullptr;
    } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        const bool klick =
            link && gedrueckt_ == o &&
            static_cast<QWidget*>(o)->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (link) gedrueckt_ = nullptr;
        if (klick) Mail_Homepage_LabelClick(o);
    }
    return QDialog::eventFilter(o, e);
}

void TInfo_Fenster::Linkfarbe_Setzen() {
    const QColor farbe = palette().color(QPalette::Link);
    for (QLabel* link : {ui_->Homepage_Label, ui_->Mail_Label}) {
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, farbe);
        link->setPalette(p);
    }
}

void TInfo_Fenster::changeEvent(QEvent* e) {
    // A palette changed while the program runs (the desktop's dark mode) reaches the dialog;
    // the links, whose palette was set, follow it here.
    if (e->type() == QEvent::PaletteChange) Linkfarbe_Setzen();
    QDialog::changeEvent(e);
}

void TInfo_Fenster::Mail_Homepage_LabelClick(QObject* sender) {
    // A build without an address has no link: its empty label opens nothing.
    if (sender == ui_->Mail_Label || sender == ui_->Homepage_Label)
        if (static_cast<QLabel*>(sender)->text().isEmpty()) return;
    if (sender == ui_->Mail_Label)
        gemeinsam::Programm_Starten(starter_, "mailto:" + ui_->Mail_Label->text().toStdString());
    else if (sender == ui_->Homepage_Label)
        gemeinsam::Programm_Starten(starter_, "http://" + ui_->Homepage_Label->text().toStdString());
}
