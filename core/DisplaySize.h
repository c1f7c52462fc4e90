#pragma once

enum class DisplaySize { Large, Regular, Small };

constexpr int pointSize(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large:
        return 14;
    case DisplaySize::Small:
        return 8;
    case DisplaySize::Regular:
        break;
    }
    return 12;
}
