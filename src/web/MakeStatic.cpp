// Build-time filler of the page's files that hold text before any script runs (the page's title,
// the manifest's name): each @NAME@ of a template becomes that text of the game, escaped for HTML
// or for JSON by the output's kind. Runs under Node on the build machine.
#include "Texts.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace mirkaz;

constexpr std::array<std::pair<std::string_view, std::string_view>, 2> Filled{{
    {"@TITLE@", Texts::Title},
    {"@TABLE@", Texts::TableName},
}};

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
        for (const auto& [Mark, Value] : Filled) {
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
