// WriteRtf: a RichText as an RTF document.
//
// The document names every font of the text in \fonttbl and every colour in
// \colortbl, highlight colours first, so that the background colours take the
// lowest entries (the workspace strips "\highlight1" .. "\highlight9", with
// or without the blank after it, from saved RTF to remove highlighting; the
// writer keeps that edit harmless for the rest of the document). Formats change through \f, \fs,
// \cf, \highlight, \b, \i, \ul, \protect; each CR LF is a \par, and one more \par closes the last
// paragraph as word processors write it (ReadRtf drops it). Characters of Windows-1252 from 0x80
// are written as \'hh, others as \uN? (UTF-16 units, the fallback "?"), so the file is 7-bit and a
// text the code page holds gives the same bytes as it always did.
#pragma once

#include <string>

#include "app/rich_text.h"

namespace app {

std::string WriteRtf(const RichText& text);

}  // namespace app
