/*
 * Checks how a time field's text is read into hours and minutes, how one character is swapped for
 * another, and that a program start hands file, parameters and folder to the starter, each cut to
 * 79 characters.
 */
#include "TestPlattform.h"
#include "Zeitlesen.h"

#include <gtest/gtest.h>

using namespace gemeinsam;

TEST(ZeitLesen, Feldtexte) {
    struct Fall {
        const char* text;
        Uhrzeit zeit;
    } faelle[] = {
        {"08:05 Uhr", {8, 5}}, {"23:59 Uhr", {23, 59}}, {"  :   Uhr", {0, 0}},   {"1 :3  Uhr", {10, 30}},
        {"99:99 Uhr", {99, 99}}, {"25:75 Uhr", {25, 75}}, {" 7: 5 Uhr", {7, 5}},
    };
    // A blank digit reads as 0 and no range is checked: "1 :3  Uhr" gives 10:30, and "25:75 Uhr"
    // stays 25:75.
    for (const auto& f : faelle) EXPECT_EQ(Zeit_Lesen(f.text), f.zeit) << f.text;
}

TEST(ZeitLesen, ZeichenErsetzen) {
    EXPECT_EQ(Zeichen_Ersetzen(" 1: 2", ' ', '0'), "01:02");
    EXPECT_EQ(Zeichen_Ersetzen("", ' ', '0'), "");
    EXPECT_EQ(Zeichen_Ersetzen("abc", 'x', 'y'), "abc");
}

TEST(ProgrammStarten, ReichtDenAufrufWeiterUndKuerztAuf79Zeichen) {
    plattform::AufzeichnenderStarter s;
    Programm_Starten(s, "Rozova.exe");
    Programm_Starten(s, "http://" + std::string(100, 'a'), std::string(90, 'p'), std::string(80, 'o'));
    ASSERT_EQ(s.aufrufe.size(), 2u);
    EXPECT_EQ(s.aufrufe[0], (plattform::StartAufruf{"Rozova.exe", "", ""}));
    // The inputs are 107, 90 and 80 characters long, and each comes out at 79.
    EXPECT_EQ(s.aufrufe[1].datei.size(), 79u);
    EXPECT_EQ(s.aufrufe[1].parameter.size(), 79u);
    EXPECT_EQ(s.aufrufe[1].ordner.size(), 79u);
}
