// A received frame is taken only when its body's byte sum is the one its header announces,
// even when the body itself would decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "remote/file_operator.h"
#include "remote/frame.h"
#include "test_server.h"

namespace vantor {
namespace {

// A channel handing out the bytes of `incoming`, all it can per read.
class ReplaySocket : public TCoderSocket {
public:
    std::string incoming;
    std::size_t pos = 0;
    int SendBuf(const void*, int len) override { return len; }
    int RecvBuf(void* buf, int len) override {
        const std::size_t n = std::min(incoming.size() - pos, static_cast<std::size_t>(len));
        if (n == 0) return -1;
        std::memcpy(buf, incoming.data() + pos, n);
        pos += n;
        return static_cast<int>(n);
    }
    void CloseSocket() override {}
    std::string LastError() const override { return "no more data"; }
};

TEST(FrameChecksum, ABodyWhoseByteSumDiffersIsRefused) {
    TMsgPack answer = test::Answer(true);
    answer.SetI("info.size", 42);
    const std::string good = test::Frame(answer);
    struct Case {
        const char* what;
        int change; // added to the header's checksum
        bool taken;
    };
    const Case cases[] = {{"the announced sum", 0, true},
                          {"one more", 1, false},
                          {"one less", -1, false},
                          {"another byte of it", 256, false}};
    for (const Case& c : cases) {
        std::string frame = good;
        FrameHeader h = DecodeFrameHeader(reinterpret_cast<const unsigned char*>(frame.data()));
        const std::uint32_t sum = h.checksum + static_cast<std::uint32_t>(c.change);
        for (int i = 0; i < 4; ++i) frame[2 + i] = static_cast<char>(sum >> (8 * i) & 0xFF);
        ReplaySocket socket;
        socket.incoming = frame + good; // the next frame follows on the same connection
        TDiocpFileOperator op;
        op.FCoderSocket = &socket;
        EXPECT_EQ(op.RecvObject(), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(op.FCMDObj.I("info.size"), 42) << c.what;
        } else {
            EXPECT_EQ(op.ErrorString(), "错误的数据包，校验失败!") << c.what;
            EXPECT_EQ(op.FCMDObj.I("info.size"), 0) << c.what;
        }
        // The whole frame was read: the one after it is received intact.
        ASSERT_TRUE(op.RecvObject()) << c.what << ": " << op.ErrorString();
        EXPECT_EQ(op.FCMDObj.I("info.size"), 42) << c.what;
    }
}

} // namespace
} // namespace vantor
