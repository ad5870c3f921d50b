#include "display/sdl/SDLBackend.h"

std::unique_ptr<Backend> SDLBackend::Create(std::string* error)
{
  *error = "the SDL backend is not available yet";
  return nullptr;
}
