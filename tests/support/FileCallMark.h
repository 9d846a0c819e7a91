// The mark a program run under the file-call recorder (FileCallRecorder.c)
// puts in the recorder's log when it reports an operation done; the same
// program runs without the recorder, and then marks nothing.
#pragma once

#include <dlfcn.h>

namespace crashstates {

inline void Mark(const char* text) {
  using MarkFn = void (*)(const char*);
  static const MarkFn mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"));
  if (mark) mark(text);
}

}  // namespace crashstates
