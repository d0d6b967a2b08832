#pragma once
// A window as a screen reader meets it: through Qt's accessibility interfaces, the same
// tree that the desktop's accessibility bus hands on.

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace testhilfe {

// Controls that a user operates or that show data; labels name themselves by their text,
// panels and frames only hold others.
inline bool Ist_Bedienelement(QAccessibleInterface* a) {
    switch (a->role()) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ProgressBar:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Clock:
        return true;
    default:
        break;
    }
    // Whatever takes the focus itself is spoken when the user Tabs to it.
    const auto* w = qobject_cast<QWidget*>(a->object());
    return w && w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}

inline QString Bezeichnung(QAccessibleInterface* a) {
    const QObject* o = a->object();
    const QString wer =
        o ? (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName())
          : QStringLiteral("?");
    return wer + QStringLiteral(" (") +
           QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(a->role())) + QStringLiteral(")");
}

inline void Unbenannte_Sammeln(QAccessibleInterface* a, const QString& pfad, QStringList& unbenannt, int& gesehen) {
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* k = a->child(i);
        if (!k || k->state().invisible) continue;
        const QString hier = pfad + QStringLiteral(" > ") + Bezeichnung(k);
        if (Ist_Bedienelement(k)) {
            ++gesehen;
            if (k->text(QAccessible::Name).trimmed().isEmpty()) unbenannt << hier;
        }
        // The rows and cells of a list are its data, each named by its own text.
        const auto r = k->role();
        if (r != QAccessible::List && r != QAccessible::Table && r != QAccessible::Tree)
            Unbenannte_Sammeln(k, hier, unbenannt, gesehen);
    }
}

// Every shown control of the window that takes the focus or shows data but has no name a
// screen reader could speak, each with its way down from the window. A window in which no
// control was found at all is reported too, so that an empty walk never passes.
inline std::vector<std::string> Unbenannte_Bedienelemente(QWidget* fenster) {
    QStringList unbenannt;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(fenster);
    if (!a) return {"kein Zugang zu " + fenster->objectName().toStdString()};
    int gesehen = 0;
    Unbenannte_Sammeln(a, Bezeichnung(a), unbenannt, gesehen);
    if (gesehen == 0) unbenannt << QStringLiteral("kein Bedienelement in ") + fenster->objectName();
    std::vector<std::string> liste;
    for (const QString& u : unbenannt) liste.push_back(u.toStdString());
    return liste;
}

// What a screen reader speaks for a control: its name, its description, its value.
inline std::string Vorgelesen(QObject* o, QAccessible::Text was) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(was).toStdString() : std::string();
}
inline std::string Name(QObject* o) { return Vorgelesen(o, QAccessible::Name); }
inline std::string Beschreibung_Vorgelesen(QObject* o) { return Vorgelesen(o, QAccessible::Description); }
inline std::string Wert(QObject* o) { return Vorgelesen(o, QAccessible::Value); }
// The label that a screen reader names as the control's own ("labelled by").
inline QObject* Beschriftet_Von(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    if (!a) return nullptr;
    const auto beschriftungen = a->relations(QAccessible::Label);
    return beschriftungen.isEmpty() ? nullptr : beschriftungen.front().first->object();
}

// What a screen reader speaks as the user Tabs once round the window from the control that
// has the focus: the name of each control that the focus reaches, in that order.
inline std::vector<std::string> Namen_Beim_Tabben(QWidget* fenster) {
    std::vector<std::string> namen;
    QWidget* anfang = QApplication::focusWidget();
    if (!anfang || anfang->window() != fenster) return {"kein Fokus in " + fenster->objectName().toStdString()};
    QWidget* w = anfang;
    for (int i = 0; i < 50; ++i) {
        namen.push_back(Name(w));
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (!w || w == anfang) break;
    }
    return namen;
}

} // namespace testhilfe
