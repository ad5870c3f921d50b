#include "client/AskApplication.h"

int main() {
  Ask_Application* app = new Ask_Application();
  app->Run();
  delete app;
  return 0;
}
