// The program dalou: the management office's register of units, residents and parking.
#include "app/application.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    app::Application application(argc, argv);
    return app::run(application);
}
