// The dump as assistive technology sees it: a text of the view's lines, with the byte cursor as
// its caret and the selected bytes as its selection, through Qt's accessible text interface.
#pragma once

namespace quib {

// Makes Qt's accessibility ask for the dump's accessible interface here; once is enough.
void InstallDumpAccessible();

}  // namespace quib
