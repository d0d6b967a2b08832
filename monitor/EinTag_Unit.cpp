#include "EinTag_Unit.h"
#include "Anwendung.h"
#include "Vorwarnung.h"
#include "Zeichensatz.h"
#include "ui_EinTag_Unit.h"

#include <QTimer>
#include <QTreeWidget>

void Spalten_Zeigen(QTreeWidget* liste, std::uint8_t modus) {
    const auto& s = lunox::Spalten_Fuer(modus);
    const QString titel[3] = {s.Titel[0], s.Titel[1], s.Titel[2]};
    const int breiten[3] = {s.Breite[0], s.Breite[1], s.Breite[2]};
    gemeinsam::Spalten_Setzen(liste, titel, breiten);
}

void Zeilen_Zeigen(QTreeWidget* liste, std::uint8_t modus, const std::vector<lunox::Zeile>& zeilen) {
    liste->clear();
    const int gespeichert = modus == lunox::Termine ? 2 : 0; // the column that holds stored text
    for (const auto& z : zeilen) {
        QString s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = i == gespeichert ? gemeinsam::AusCp1252(z.Spalte[i]) : QString::fromStdString(z.Spalte[i]);
        gemeinsam::Zeile_Hinzufuegen(liste, s[0], s[1], s[2]);
    }
}

TEinTag_Fenster::TEinTag_Fenster(lunox::TMonitorModell& modell, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TEinTag_Fenster>()), modell_(modell) {
    ui_->setupUi(this);
    gemeinsam::Fester_Dialog(this, 314, 178);
    gemeinsam::Tageslabel_Einrichten(ui_->Tag1_Label);
    gemeinsam::Liste_Einrichten(ui_->Tag1_ListView);
    connect(ui_->Hide_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TEinTag_Fenster::~TEinTag_Fenster() = default;

void TEinTag_Fenster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Filled once the window stands, so that an empty day's message stands over it.
    QTimer::singleShot(0, this, &TEinTag_Fenster::FormActivate);
}

void TEinTag_Fenster::FormActivate() {
    ui_->Tag1_ListView->clear();
    const lunox::Erinnerung e = modell_.Erinnerung_Fuellen(
        [this](const lunox::Erinnerung& kopf) {
            setWindowTitle(QString::fromStdString(kopf.Titel));
            ui_->Tag1_Label->setText(QString::fromStdString(kopf.Tageszeile));
            ui_->Tag1_Label->adjustSize();
            gemeinsam::Beschriften(ui_->Tag1_Label, ui_->Tag1_ListView);
            Spalten_Zeigen(ui_->Tag1_ListView, modell_.Erinnerung_Modus);
        },
        [this](const lunox::Erinnerung& inhalt) {
            // The same reminder on the desktop, for a user whose desktop keeps this window behind
            // the work; sent before an empty day's message waits for the user.
            if (Benachrichtiger && Vorab_Nr != 0) Benachrichtiger->schliessen(Vorab_Nr);
            Vorab_Nr = 0;
            if (Benachrichtiger)
                Benachrichtigung_Nr =
                    Benachrichtiger->zeigen(lunox::Erinnerung_Als_Benachrichtigung(inhalt, modell_.Erinnerung_Modus));
        });
    Zeilen_Zeigen(ui_->Tag1_ListView, modell_.Erinnerung_Modus, e.Zeilen);
    ui_->Tag1_ListView->setColumnWidth(e.Layout->Weite_Spalte, e.Weite);
    if (e.Sofort_Schliessen) {
        Sofort_Schliessen = 1;
        update();
        // Should no repaint come (a covered window), the reminder still goes.
        QTimer::singleShot(50, this, &TEinTag_Fenster::FormPaint);
    }
}

void TEinTag_Fenster::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (Sofort_Schliessen) QTimer::singleShot(0, this, &TEinTag_Fenster::FormPaint);
}

void TEinTag_Fenster::FormPaint() {
    if (Sofort_Schliessen == 0) return;
    Sofort_Schliessen = 0;
    reject();
}

void TEinTag_Fenster::done(int r) {
    // A reminder that the user has closed is done with: its notification goes too.
    if (Benachrichtiger && Benachrichtigung_Nr != 0) Benachrichtiger->schliessen(Benachrichtigung_Nr);
    Benachrichtigung_Nr = 0;
    QDialog::done(r);
}
