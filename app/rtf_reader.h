// ReadRtf: an RTF document, as word processors write it, into a RichText.
//
// Keeps the text and the character formats the rich-text model holds (font,
// size, colour, bold, italic, underline, protection, highlight); paragraph and
// page layout are dropped. Destinations the reader does not know ({\*\...},
// pictures, style sheets, headers, document information) are skipped. \uN is
// a UTF-16 unit (a surrogate pair makes one character) and the \ucN fallback
// after it is skipped; \'hh and raw 8-bit bytes are read in the document's
// code page (\ansicpgN, Windows-1252 when it names none or one ICU does not
// know; single-byte code pages only). Content that is not RTF is plain text:
// UTF-8 when valid, else Windows-1252. One \par at the very end of the
// document closes the last paragraph and adds no line break.
//
// The input is never trusted: truncated or unbalanced documents, stray
// braces, huge numbers and \bin counts past the end give whatever text was
// read so far, never a crash.
#pragma once

#include <string>

#include "app/rich_text.h"

namespace app {

// True when `content` starts as an RTF document does ("{\rtf").
bool LooksLikeRtf(const std::string& content);

// `fallback` formats the text before any format control word applies; its
// font and size are replaced by the document's default font and 12 points.
RichText ReadRtf(const std::string& rtf, const CharFormat& fallback = CharFormat());

}  // namespace app
