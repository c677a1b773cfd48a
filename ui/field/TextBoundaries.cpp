#include "TextBoundaries.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace ruvello::TextBoundaries {

namespace {

// Every offset where a piece of this kind starts, then the text's length.
std::vector<int> pieceStarts(const QString& text, QAccessible::TextBoundaryType kind)
{
    const int length = static_cast<int>(text.size());
    std::vector<int> starts{0};
    const auto finderType = [kind] {
        switch (kind) {
        case QAccessible::CharBoundary:
            return QTextBoundaryFinder::Grapheme;
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        default:
            return QTextBoundaryFinder::Sentence;
        }
    }();
    // A one-line field has one line and one paragraph.
    const bool wholeText = kind == QAccessible::LineBoundary ||
                           kind == QAccessible::ParagraphBoundary ||
                           kind == QAccessible::NoBoundary;
    if (!wholeText && length > 0) {
        QTextBoundaryFinder finder(finderType, text);
        // Each step moves strictly forward, so the walk ends after at most
        // length steps even if the finder misbehaves.
        for (qsizetype position = finder.toNextBoundary();
             position > starts.back() && position < length; position = finder.toNextBoundary()) {
            const bool startsPiece =
                kind != QAccessible::WordBoundary ||
                finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
            if (startsPiece)
                starts.push_back(static_cast<int>(position));
        }
    }
    if (length > 0)
        starts.push_back(length);
    return starts;
}

Piece pieceOf(const QString& text, const std::vector<int>& starts, std::size_t index)
{
    if (index + 1 >= starts.size())
        return {};
    const int start = starts[index];
    const int end = starts[index + 1];
    return {text.mid(start, end - start), start, end};
}

} // namespace

Piece Find(const QString& text, int offset, QAccessible::TextBoundaryType kind, Where where)
{
    const int length = static_cast<int>(text.size());
    if (offset == -1)
        offset = length;
    if (offset < 0 || offset > length)
        return {};
    if (length == 0)
        return where == Where::At ? Piece{QString(), 0, 0} : Piece{};

    const std::vector<int> starts = pieceStarts(text, kind);
    const std::size_t pieces = starts.size() - 1;
    // The piece that holds offset; the end of the text is in the last piece,
    // except for characters, where it is the empty place after the last one.
    std::size_t index = 0;
    while (index + 1 < pieces && starts[index + 1] <= offset)
        ++index;
    if (offset == length && kind == QAccessible::CharBoundary)
        index = pieces;

    switch (where) {
    case Where::At:
        if (index == pieces)
            return {QString(), length, length};
        return pieceOf(text, starts, index);
    case Where::Before:
        return index == 0 ? Piece{} : pieceOf(text, starts, index - 1);
    case Where::After:
        return pieceOf(text, starts, index + 1);
    }
    return {};
}

} // namespace ruvello::TextBoundaries
