// The frame clock the main loop reads: a real monotonic clock for the player, a manual one that
// tests advance by hand so frames step deterministically. Main thread only.
#pragma once

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin, monotonic.
    virtual double Now() const = 0;
    // Waits until Now() >= seconds (the manual clock jumps there).
    virtual void SleepUntil(double seconds) = 0;
    // Whether time passes without anyone advancing the clock (then Now() may be read from any
    // thread, as the timer thread does).
    virtual bool RunsByItself() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double Now() const override;
    void SleepUntil(double seconds) override;
    bool RunsByItself() const override { return true; }

private:
    double m_origin;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return m_now; }
    void SleepUntil(double seconds) override {
        if (seconds > m_now)
            m_now = seconds;
    }
    bool RunsByItself() const override { return false; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0.0;
};

} // namespace engine
