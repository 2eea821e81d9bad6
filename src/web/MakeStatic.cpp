// Build-time filler of the page's files with what they show before the game's code has arrived
// (the title, the menu's captions, the table's layout, the words for a page that cannot start):
// each @NAME@ of a template becomes that text of the game, escaped for HTML or for JSON by the
// output's kind. Runs under Node on the build machine.
#include "Outcome.h"
#include "PageLayout.h"
#include "Texts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace mirkaz;

// Each mark with its text; a screen reader's form of a text where it is read rather than shown.
std::vector<std::pair<std::string_view, std::string>> Filled() {
    return {
        {"@TITLE@", std::string(Texts::Title)},
        {"@TITLE_SAID@", Spoken(Texts::Title)},
        {"@DESCRIPTION@", std::string(Texts::PageDescription)},
        {"@TABLE@", std::string(Texts::TableName)},
        {"@LAYOUT@", PageLayoutJson()},
        {"@MENU_GAME@", std::string(Texts::MenuGame)},
        {"@MENU_NEW_GAME@", std::string(Texts::MenuNewGame)},
        {"@MENU_EXIT@", std::string(Texts::MenuExit)},
        {"@MENU_UNDO@", std::string(Texts::MenuUndo)},
        {"@MENU_HELP@", std::string(Texts::MenuHelp)},
        {"@MENU_RULES@", std::string(Texts::MenuRules)},
        {"@MENU_AUTHOR@", std::string(Texts::MenuAuthor)},
        {"@OK@", std::string(Texts::Ok)},
        {"@NOT_LOADED@", std::string(Texts::PageNotLoaded)},
        {"@NO_WEBASSEMBLY@", std::string(Texts::PageNoWebAssembly)},
        {"@TRY_AGAIN@", std::string(Texts::PageTryAgain)},
    };
}

std::string ForHtml(std::string_view Text) {
    std::string S;
    for (const char C : Text) {
        switch (C) {
        case '&':
            S += "&amp;";
            break;
        case '<':
            S += "&lt;";
            break;
        case '>':
            S += "&gt;";
            break;
        case '"':
            S += "&quot;";
            break;
        default:
            S += C;
        }
    }
    return S;
}

std::string ForJson(std::string_view Text) {
    std::string S;
    for (const char C : Text) {
        if (C == '"' || C == '\\') {
            S += '\\';
        }
        S += C;
    }
    return S;
}

bool EndsWith(std::string_view S, std::string_view End) {
    return S.size() >= End.size() && S.substr(S.size() - End.size()) == End;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: make_static TEMPLATE OUTPUT [TEMPLATE OUTPUT]...\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::ifstream In(argv[i], std::ios::binary);
        if (!In) {
            std::fprintf(stderr, "make_static: cannot read %s\n", argv[i]);
            return 1;
        }
        std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        const bool Html = EndsWith(argv[i + 1], ".html");
        for (const auto& [Mark, Value] : Filled()) {
            const std::string With = Html ? ForHtml(Value) : ForJson(Value);
            for (auto At = Text.find(Mark); At != std::string::npos;
                 At = Text.find(Mark, At + With.size())) {
                Text.replace(At, Mark.size(), With);
            }
        }
        // Every mark must have been known: a file with a mark left in it is not shipped.
        for (auto At = Text.find('@'); At != std::string::npos; At = Text.find('@', At + 1)) {
            auto End = At + 1;
            while (End < Text.size() &&
                   ((Text[End] >= 'A' && Text[End] <= 'Z') || Text[End] == '_')) {
                ++End;
            }
            if (End > At + 1 && End < Text.size() && Text[End] == '@') {
                std::fprintf(stderr, "make_static: unknown mark in %s\n", argv[i]);
                return 1;
            }
        }
        std::ofstream Out(argv[i + 1], std::ios::binary);
        Out << Text;
        if (!Out) {
            std::fprintf(stderr, "make_static: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
