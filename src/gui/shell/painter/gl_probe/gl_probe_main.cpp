// Prints the OpenGL renderer string (GL_RENDERER) of this display's driver on one line, then exits. The
// program asks it before choosing who draws: loading a software driver into the program itself to ask would
// keep its compiler's tens of megabytes resident for the whole run, even when the program then draws without
// it. Exit status 0 with the line; 1 when there is no display or no OpenGL 3.3 context.

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The context the program's windows would get: the same driver answers.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    int status = 1;
    if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
            if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
                std::printf("%s\n", renderer);
                status = std::fflush(stdout) == 0 ? 0 : 1;
            }
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return status;
}
