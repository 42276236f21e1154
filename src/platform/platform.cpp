#include "platform/platform.h"

namespace lork::platform {

Platform::Platform(Adapter adapter, std::filesystem::path stationDir, Clock clockIn)
    : clock(clockIn), screen(adapter, errors), disk(std::move(stationDir), errors), ports(disk, errors) {}

}  // namespace lork::platform
