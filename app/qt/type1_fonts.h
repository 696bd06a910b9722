// skipType1Fonts: makes the program's fonts come from files other than
// PostScript Type 1. FreeType reads a Type 1 font whole when it opens it (some
// 1.5 ms a face here, against 0.1-0.5 ms for an OpenType or TrueType face,
// whose tables it reads as needed), and systems with Ghostscript's fonts hold
// the faces that stand in for Arial in both Type 1 and OpenType, of which Qt
// takes the Type 1 copy. GTK's text stack leaves Type 1 fonts out for the
// same kind of reason. Called before the application's first font is made;
// the fonts of other formats, and the rest of the system's font settings,
// stay as they are.
#pragma once

namespace brakvel::qt {

// Returns false, changing nothing, when the font configuration could not be
// loaded with the rule; Qt then loads the system's configuration as usual.
bool skipType1Fonts();

}  // namespace brakvel::qt
