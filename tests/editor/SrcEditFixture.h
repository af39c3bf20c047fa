#pragma once
// The fixture of the editor's window tests: an editor on a form of the
// headless display, holding a given text, with everything pending pumped.

#include "editor/SrcEdit.h"
#include "platform/vcl/ControlFormFixture.h"

class TSrcEditFormTest : public TControlFormTest {
 protected:
  editor::TSrcEdit* NewEditor(const String& text) {
    editor::TSrcEdit* e = Add<editor::TSrcEdit>(NewForm());
    e->SetText(text);
    Pump();
    return e;
  }
  // The lines joined by "|", so that a line's end shows.
  static String Joined(editor::TSrcEdit* e) {
    String s;
    for (Integer i = 0; i < e->Lines()->Count(); ++i) s += (i ? u"|" : u"") + e->Lines()->Get(i);
    return s;
  }
};
