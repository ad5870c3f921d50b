/*
 * Creates the application, runs it until it quits, then deletes it.
 */
#include <cstdio>

#include "CLV_Application.h"

int main(int, char**)
{
  printf("-CLV begin-\n");
  CLV_Application* app = new CLV_Application();
  app->Run();
  printf("\n-CLV end-\n");
  delete app;
  return 0;
}
