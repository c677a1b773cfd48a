#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a one-line text that assistive tools ask for by offset:
// characters, words, sentences, lines and paragraphs, and the one before or
// after each. Every answer takes one pass over the text, whatever is asked.
namespace ruvello::TextBoundaries {

struct Piece
{
    QString text;
    int start = -1; // -1 with end -1: there is no such piece
    int end = -1;

    bool operator==(const Piece&) const = default;
};

enum class Where
{
    Before,
    At,
    After,
};

// The piece of the given kind at, before or after offset; offset -1 stands
// for the end of the text. Words run from one word start to the next, so a
// sign before a number is a piece of its own: At("-160", 2, word) -> "160" [1, 4).
// The end of the text belongs to the last word, sentence and line, but to no
// character: At("4.55", 4, char) -> "" [4, 4), At("4.55", 4, word) -> "4.55" [0, 4).
// An offset beyond the text has no piece.
Piece Find(const QString& text, int offset, QAccessible::TextBoundaryType kind, Where where);

} // namespace ruvello::TextBoundaries
