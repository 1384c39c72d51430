/*
 * Answers from fixed byte ranges: 932 has two lead ranges, while 936, 949 and 950 share 0x81-0xFE.
 */
#include "platform/text/LeadByte.h"

namespace lumo::text {

bool isLeadByte(std::uint32_t codePage, std::uint8_t byte) {
    switch (codePage) {
        case 932:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

}  // namespace lumo::text
