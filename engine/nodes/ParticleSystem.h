// ParticleSystem: a gravity-driven emitter of textured, coloured quads.
//
// Emission: while active, the system emits `emission rate` particles per
// second, never holding more than `total particles`. Fractions carry over
// from step to step, so at rate r for t seconds exactly floor(r t) particles
// are emitted (with a millionth of a particle of tolerance for float frame
// times); particles owed while the system is full are dropped, not saved up.
// A rate change takes effect at the next update and restarts the fraction;
// setting the rate it already has changes nothing, so a caller may set it
// every frame. After `duration` seconds (negative: forever) the system stops
// emitting; the particles alive live out their lives.
//
// A particle is born at the node's anchor point plus up to +/- the position
// variance, with life, speed, direction, accelerations, size, spin and colours
// drawn from base +/- variance (uniformly). Directions are degrees with 0
// pointing right and 90 up. Every step it accelerates by gravity plus its
// radial (away from its birth point) and tangential (perpendicular to that,
// counter-clockwise) accelerations, moves, and goes linearly from its start to
// its end size, spin (degrees, clockwise) and colour over its life. An end
// size of kSizeSameAsStart keeps the start size. Sizes are in points, the
// side of the quad; colours are components 0-1, not premultiplied.
//
// Position types say which space particles live in, which fixes what
// carries them: Free (the default) keeps them in world space, so moving the
// emitter or any of its ancestors leaves the emitted particles where they
// are (a trail); Relative keeps them in the parent's space, so moving the
// emitter leaves them but moving the parent carries them; Grouped keeps them
// in the emitter's space, so they move with it. Motion (directions, gravity)
// runs along that space's axes. Change it while no particles are alive.
//
// Drawing: one draw call of quads centred on the particles (converted into
// the emitter's space), rotated by their spin, showing the whole texture.
// Without a texture nothing is drawn (the simulation still runs). The blend
// function follows the texture's alpha (premultiplied or straight) until
// `setBlendFunc` is called; an explicit blend stays. When the blend's source
// factor is GL_ONE, vertex colours are premultiplied by their alpha, so
// fading alpha fades the particle. The node's own colour and opacity are not
// applied.
//
// Ticking: `update(dt)` steps the system (ages and moves the particles,
// removes the dead ones, then emits: newborn particles show their start
// values until the next step). On the stage the scheduler calls it every
// frame; off the stage (in tests, say) the caller steps it.
// With auto-remove on, the system takes itself off its parent once it has
// stopped emitting and its last particle died.
//
// Randomness comes from the system's own generator; each new system gets the
// next seed of a process-wide sequence (runs repeat exactly), `setSeed`
// fixes it.
//
// Threading: engine thread only.
//
//   ParticleSystem* sparkles = ParticleSystem::create(50);
//   sparkles->setTexture(TextureCache::shared().addImage("spark.png"));
//   sparkles->setLife(0.8f);
//   sparkles->setEmissionRate(7);        // 0 stops emitting; the sparkles alive fade out
//   canvas->addChild(sparkles);          // steps itself every frame from now on
#pragma once

#include <random>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/render/GLState.h"
#include "engine/render/Vertex.h"

namespace engine {

class Texture2D;

enum class ParticlePositionType { Free, Relative, Grouped };

class ParticleSystem : public Node {
public:
    static constexpr float kDurationForever = -1;
    static constexpr float kSizeSameAsStart = -1;
    // Bounds that keep a hostile layout from asking for gigabytes or a frame
    // that never ends: more particles than this are refused, and so are
    // faster rates, longer lives and durations, and bigger sizes in layouts.
    static constexpr unsigned kMaxParticles = 10000;
    static constexpr float kMaxEmissionRate = 10000;   // particles per second
    static constexpr float kMaxSeconds = 3600;         // life, its variance, duration
    static constexpr float kMaxSize = 4096;            // points

    // One live particle. Position and birth point are in the space the
    // position type names; rates of change are per second.
    struct Particle {
        Point position;
        Point origin;            // the emitter's anchor when the particle was born
        Point velocity;          // points per second
        float radialAccel = 0;   // points per second squared
        float tangentialAccel = 0;
        Color4F color;
        Color4F colorDelta;
        float size = 0;   // points
        float sizeDelta = 0;
        float rotation = 0;   // degrees, clockwise
        float rotationDelta = 0;
        float life = 0;         // seconds it was given at birth
        float timeToLive = 0;   // seconds left
    };

    // A system that holds up to `totalParticles` at once.
    static ParticleSystem* create(unsigned totalParticles);
    // An empty system (no room for particles) for a layout to fill in.
    static ParticleSystem* create();
    ~ParticleSystem() override;

    bool init() override;
    bool initWithTotalParticles(unsigned totalParticles);

    // ---- running -------------------------------------------------------------
    void update(float dt) override;
    // Steps itself every frame while on the stage.
    void onEnter() override;
    // Emitting: not stopped and the duration not over.
    bool isActive() const { return m_bActive; }
    size_t getParticleCount() const { return m_vecParticles.size(); }
    // Its live particles too.
    void addOwnDrawingToSignature(uint64_t& signature) const override;
    Rect ownDrawnRect() const override;
    Texture2D* shownTexture() const override { return m_pTexture; }
    const std::vector<Particle>& getParticles() const { return m_vecParticles; }
    // Starts emitting again from time 0 and clears the live particles, so a burst replays from scratch.
    void resetSystem();
    // Stops emitting at once; the live particles live out their lives.
    void stopSystem();
    bool isAutoRemoveOnFinish() const { return m_bAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { m_bAutoRemoveOnFinish = autoRemove; }
    void setSeed(unsigned seed) { m_random.seed(seed); }

    // ---- emission ------------------------------------------------------------
    unsigned getTotalParticles() const { return m_uTotalParticles; }
    // Fewer than are alive drops the newest; more than kMaxParticles is held to kMaxParticles (with a warning).
    void setTotalParticles(unsigned totalParticles);
    float getEmissionRate() const { return m_fEmissionRate; }
    // Particles per second, 0 or more.
    void setEmissionRate(float rate);
    float getDuration() const { return m_fDuration; }
    void setDuration(float seconds) { m_fDuration = seconds; }
    ParticlePositionType getPositionType() const { return m_ePositionType; }
    void setPositionType(ParticlePositionType type) { m_ePositionType = type; }
    // Half the width and height of the area around the anchor where particles are born.
    const Point& getPosVar() const { return m_posVar; }
    void setPosVar(const Point& variance) { m_posVar = variance; }

    // ---- life and motion -----------------------------------------------------
    float getLife() const { return m_fLife; }
    void setLife(float seconds);   // 0 or more
    float getLifeVar() const { return m_fLifeVar; }
    void setLifeVar(float seconds) { m_fLifeVar = seconds; }
    float getSpeed() const { return m_fSpeed; }
    void setSpeed(float pointsPerSecond) { m_fSpeed = pointsPerSecond; }
    float getSpeedVar() const { return m_fSpeedVar; }
    void setSpeedVar(float pointsPerSecond) { m_fSpeedVar = pointsPerSecond; }
    float getAngle() const { return m_fAngle; }
    void setAngle(float degrees) { m_fAngle = degrees; }
    float getAngleVar() const { return m_fAngleVar; }
    void setAngleVar(float degrees) { m_fAngleVar = degrees; }
    const Point& getGravity() const { return m_gravity; }
    void setGravity(const Point& gravity) { m_gravity = gravity; }
    float getRadialAccel() const { return m_fRadialAccel; }
    void setRadialAccel(float accel) { m_fRadialAccel = accel; }
    float getRadialAccelVar() const { return m_fRadialAccelVar; }
    void setRadialAccelVar(float accel) { m_fRadialAccelVar = accel; }
    float getTangentialAccel() const { return m_fTangentialAccel; }
    void setTangentialAccel(float accel) { m_fTangentialAccel = accel; }
    float getTangentialAccelVar() const { return m_fTangentialAccelVar; }
    void setTangentialAccelVar(float accel) { m_fTangentialAccelVar = accel; }

    // ---- looks ---------------------------------------------------------------
    float getStartSize() const { return m_fStartSize; }
    void setStartSize(float points);   // 0 or more
    float getStartSizeVar() const { return m_fStartSizeVar; }
    void setStartSizeVar(float points) { m_fStartSizeVar = points; }
    float getEndSize() const { return m_fEndSize; }
    void setEndSize(float points);   // 0 or more, or kSizeSameAsStart
    float getEndSizeVar() const { return m_fEndSizeVar; }
    void setEndSizeVar(float points) { m_fEndSizeVar = points; }
    const Color4F& getStartColor() const { return m_tStartColor; }
    void setStartColor(const Color4F& color) { m_tStartColor = color; }
    const Color4F& getStartColorVar() const { return m_tStartColorVar; }
    void setStartColorVar(const Color4F& variance) { m_tStartColorVar = variance; }
    const Color4F& getEndColor() const { return m_tEndColor; }
    void setEndColor(const Color4F& color) { m_tEndColor = color; }
    const Color4F& getEndColorVar() const { return m_tEndColorVar; }
    void setEndColorVar(const Color4F& variance) { m_tEndColorVar = variance; }
    float getStartSpin() const { return m_fStartSpin; }
    void setStartSpin(float degrees) { m_fStartSpin = degrees; }
    float getStartSpinVar() const { return m_fStartSpinVar; }
    void setStartSpinVar(float degrees) { m_fStartSpinVar = degrees; }
    float getEndSpin() const { return m_fEndSpin; }
    void setEndSpin(float degrees) { m_fEndSpin = degrees; }
    float getEndSpinVar() const { return m_fEndSpinVar; }
    void setEndSpinVar(float degrees) { m_fEndSpinVar = degrees; }

    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);   // retains; null draws nothing
    BlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(BlendFunc blend);
    void setBlendFunc(GLenum src, GLenum dst) { setBlendFunc(BlendFunc{src, dst}); }

    void draw() override;

private:
    static constexpr Color4F kNoColorVar{0, 0, 0, 0};

    // -1 to 1, uniformly, from the system's generator.
    float randomMinus1To1();
    float vary(float base, float variance) { return base + variance * randomMinus1To1(); }
    Color4F varyColor(const Color4F& base, const Color4F& variance);
    // The transform from the emitter's space to the space particles live in.
    AffineTransform nodeToParticleSpace() const;
    // Warns and answers false for a negative (or not-a-number) value of `property`.
    bool acceptsNonNegative(const char* property, float value, float current) const;

    void advanceParticles(float dt);
    void emit(float dt);
    void addParticle(const AffineTransform& toParticleSpace);
    Quad makeQuad(const Particle& particle, const AffineTransform& toNode, bool premultiply) const;

    std::vector<Particle> m_vecParticles;   // live particles, oldest first
    std::vector<Quad> m_vecQuads;           // rebuilt on every draw
    std::minstd_rand m_random;              // seeded from the process-wide sequence
    unsigned m_uTotalParticles = 0;         // capacity
    float m_fEmissionRate = 0;              // particles per second
    double m_dEmitOwed = 0;                 // particles owed but not yet emitted (the fraction)
    float m_fDuration = kDurationForever;   // seconds; negative: forever
    double m_dElapsed = 0;                  // seconds since the (re)start
    bool m_bActive = true;                  // emitting
    bool m_bAutoRemoveOnFinish = false;
    ParticlePositionType m_ePositionType = ParticlePositionType::Free;
    Point m_posVar;   // points, in the emitter's space

    float m_fLife = 0, m_fLifeVar = 0;                         // seconds
    float m_fSpeed = 0, m_fSpeedVar = 0;                       // points per second
    float m_fAngle = 0, m_fAngleVar = 0;                       // degrees, 0 right, 90 up
    Point m_gravity;                                           // points per second squared
    float m_fRadialAccel = 0, m_fRadialAccelVar = 0;           // points per second squared
    float m_fTangentialAccel = 0, m_fTangentialAccelVar = 0;   // points per second squared
    float m_fStartSize = 0, m_fStartSizeVar = 0;               // points
    float m_fEndSize = kSizeSameAsStart, m_fEndSizeVar = 0;    // points
    Color4F m_tStartColor;                                     // opaque white
    Color4F m_tStartColorVar = kNoColorVar;
    Color4F m_tEndColor;   // opaque white
    Color4F m_tEndColorVar = kNoColorVar;
    float m_fStartSpin = 0, m_fStartSpinVar = 0;   // degrees, clockwise
    float m_fEndSpin = 0, m_fEndSpinVar = 0;       // degrees, clockwise

    Texture2D* m_pTexture = nullptr;                       // retained; null draws nothing
    BlendFunc m_tBlendFunc = BlendFunc::premultiplied();   // follows the texture until set
    bool m_bBlendFuncSet = false;                          // setBlendFunc was called
};

}   // namespace engine
