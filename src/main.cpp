// Tavirex: runs an Icom transceiver from a PC over CI-V.

#include <cstdio>

int main() {
    std::printf("Tavirex 18.1.2\n");
    return 0;
}
