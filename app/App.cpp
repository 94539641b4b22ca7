#include "app/App.h"

#include <iostream>

namespace app {

int run(int, char**) {
    std::cout << "transit-driver\n";
    return 0;
}

}  // namespace app
