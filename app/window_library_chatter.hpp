// WindowLibraryChatter: the window libraries' handlers (SDL's log output, ALSA's error handler)
// writing to the run log, labelled with the library's name, while it lives. LibraryChatter's other
// half, kept in the window runner so headless runs never load SDL or ALSA.
#pragma once

class RunLog;

class WindowLibraryChatter {
 public:
  explicit WindowLibraryChatter(RunLog& log);
  ~WindowLibraryChatter();
  WindowLibraryChatter(const WindowLibraryChatter&) = delete;
  WindowLibraryChatter& operator=(const WindowLibraryChatter&) = delete;

 private:
  RunLog& log_;
  void (*sdlOutput_)() = nullptr;  // SDL's output function before ours (as a plain pointer: the
  void* sdlData_ = nullptr;        // header stays free of SDL), and its data
};
