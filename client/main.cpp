#include <cstdio>

#include "AskApplication.h"

int main()
{
  // Traces reach a log line by line, even when the program is stopped.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Ask_Application* app = new Ask_Application();
  app->Run();
  delete app;
  return 0;
}
